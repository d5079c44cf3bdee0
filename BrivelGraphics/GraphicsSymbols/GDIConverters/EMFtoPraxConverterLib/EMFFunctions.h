#pragma once

#include <array>

#include "BrivelGraphics/GraphicsSymbols/OutputHooks.h"
#include "GDIConverters/EMFtoPraxConverterLib/EMFDCState.h"

namespace Prax {

// The EMF player: redraws a metafile's records through the output hooks, which a back end implements.
// SetMetafile, SetOutputRect and Play are called in this order.
class EMFFunctions : public OutputHooks {
public:
    HRESULT SetMetafile(HENHMETAFILE metafile, bool useBounds);

    // Maps the picture frame onto the rectangle.
    HRESULT SetOutputRect(IPraxCanvas& canvas, const Vollat::DRect& output) override;

    // E_FAIL when a record stopped the playback or the chain of records is broken.
    HRESULT Play();

protected:
    const IPraxColor& TextColor() const { return m_dc.textColor; }

    bool m_noFrameClip = false;

private:
    using Record = ENHMETARECORD_LE;
    using Handler = HRESULT (EMFFunctions::*)(Record&);

    // A clip bracket that closes when it goes out of scope.
    class AutoClippingPush {
    public:
        AutoClippingPush(EMFFunctions& player, bool skip);
        AutoClippingPush(const AutoClippingPush&) = delete;
        ~AutoClippingPush();

        HRESULT Result() const { return m_result; }

    private:
        EMFFunctions& m_player;
        int32_t m_handle = kNoBracket;
        HRESULT m_result = S_OK;
    };

    // How a figure is drawn. An inside-frame pen stays within a closed shape.
    enum class Figure { Line, Area, OutlinedArea, ClosedShape };

    // EMFFunctions.cpp
    static std::array<Handler, kRecordTypeCount> MakeFunctionArray();
    bool ProcessRecord(const MetafileRecord& record);
    HRESULT ImplEMRHEADER(Record&);
    HRESULT ImplEMRUnsupported(Record&);

    // Transformations.cpp
    HRESULT ImplEMRSETMAPMODE(Record&);
    template <Vollat::DPoint EMFDCState::*extent>
    HRESULT ImplEMRSetExtent(Record& record) {
        return SetExtent(m_dc.*extent, record.Read<POINTL_LE>());
    }
    template <Vollat::DPoint EMFDCState::*origin>
    HRESULT ImplEMRSetOrigin(Record& record) {
        m_dc.*origin = record.Read<POINTL_LE>();
        UpdatePageTransform();
        return S_OK;
    }
    HRESULT ImplEMRSETWORLDTRANSFORM(Record&);
    HRESULT ImplEMRMODIFYWORLDTRANSFORM(Record&);
    HRESULT SetExtent(Vollat::DPoint& extent, Vollat::DPoint value);
    void SetWorldTransform(const AffineMatrix& matrix);
    bool HasPendingPath() const;
    void UpdatePageTransform();
    void UpdateCanvasTransform();
    void UseDevicePixels();

    // Drawing.cpp
    void UpdateCanvas();
    HRESULT DrawPath(IPraxPath& path, Figure figure);
    HRESULT DrawPath(IPraxPath& path, Figure figure, const EMFBrushHandle& brush);
    HRESULT FillRectangle(const Vollat::DRect& rect, const IPraxColor& color);
    HRESULT PlayOn(HRESULT drawing);

    // StateRecords.cpp
    template <auto field>
    HRESULT ImplEMRSetValue(Record& record) {
        m_dc.*field = record.Read<std::remove_reference_t<decltype(m_dc.*field)>>();
        return S_OK;
    }
    template <IPraxColor EMFDCState::*color>
    HRESULT ImplEMRSetColor(Record& record) {
        m_dc.*color = ColorOf(record.Read<COLORREF>());
        return S_OK;
    }
    HRESULT ImplEMRSETPOLYFILLMODE(Record&);
    HRESULT ImplEMRSETMITERLIMIT(Record&);
    HRESULT ImplEMRSETROP2(Record&);
    HRESULT ImplEMRSAVEDC(Record&);
    HRESULT ImplEMRRESTOREDC(Record&);

    // ObjectRecords.cpp
    HRESULT ImplEMRSELECTOBJECT(Record&);
    HRESULT ImplEMRDELETEOBJECT(Record&);
    HRESULT ImplEMRCREATEBRUSHINDIRECT(Record&);
    HRESULT ImplEMRCreateBitmapBrush(Record&);
    HRESULT ImplEMREXTCREATEFONTINDIRECTW(Record&);
    void SelectInto(const EMFHandleObject& object);
    void SelectStockObject(uint32_t number);
    void RealizeSystemFont();

    // PenRecords.cpp
    HRESULT ImplEMRCREATEPEN(Record&);
    HRESULT ImplEMREXTCREATEPEN(Record&);
    HRESULT CreatePen(const EMREXTCREATEPEN_LE& pen, Record& record);

    // PolyRecords.cpp, for 32-bit and 16-bit points
    HRESULT ImplEMRPOLYBEZIER(Record&);
    HRESULT ImplEMRPOLYGON(Record&);
    HRESULT ImplEMRPOLYLINE(Record&);
    HRESULT ImplEMRPOLYBEZIERTO(Record&);
    HRESULT ImplEMRPOLYLINETO(Record&);
    HRESULT ImplEMRPOLYPOLYLINE(Record&);
    HRESULT ImplEMRPOLYPOLYGON(Record&);
    HRESULT ImplEMRPOLYDRAW(Record&);

    // ShapeRecords.cpp
    HRESULT ImplEMRMOVETOEX(Record&);
    HRESULT ImplEMRLINETO(Record&);
    HRESULT ImplEMRRECTANGLE(Record&);
    HRESULT ImplEMRROUNDRECT(Record&);
    HRESULT ImplEMRELLIPSE(Record&);
    HRESULT ImplEMRSETPIXELV(Record&);
    HRESULT DrawArc(Record&);
    HRESULT DrawRectangle(const Vollat::DRect& rect);

    // PathRecords.cpp
    HRESULT ImplEMRBEGINPATH(Record&);
    HRESULT ImplEMRENDPATH(Record&);
    HRESULT ImplEMRCLOSEFIGURE(Record&);
    HRESULT ImplEMRABORTPATH(Record&);
    HRESULT ImplEMRFILLPATH(Record&);
    HRESULT ImplEMRSTROKEPATH(Record&);
    HRESULT ImplEMRSTROKEANDFILLPATH(Record&);
    HRESULT ImplEMRFLATTENPATH(Record&);
    HRESULT ImplEMRWIDENPATH(Record&);
    IPraxPath& BeginFigure();
    HRESULT EndFigure(Figure figure);
    void MovePenToCurrentPosition();
    HRESULT DrawBracketPath(Figure figure);

    // ClipRecords.cpp
    HRESULT ImplEMRClipRect(Record&);
    HRESULT ImplEMRSELECTCLIPPATH(Record&);
    HRESULT ImplEMRSETMETARGN(Record&);
    HRESULT ImplEMREXTSELECTCLIPRGN(Record&);
    HRESULT ImplEMRFILLRGN(Record&);

    // BitmapRecords.cpp
    struct Blit;
    HRESULT ImplEMRBITBLT(Record&);
    HRESULT ImplEMRSTRETCHBLT(Record&);
    HRESULT ImplEMRSETDIBITSTODEVICE(Record&);
    HRESULT ImplEMRSTRETCHDIBITS(Record&);
    HRESULT ImplEMRALPHABLEND(Record&);
    HRESULT ImplEMRTRANSPARENTBLT(Record&);
    HRESULT ApplyRasterOperation(uint32_t operation, const Blit& blit, Record& record);
    HRESULT DrawBitmap(const Blit& blit, Record& record);

    // TextRecords.cpp
    HRESULT EMREXTTEXTOUTInternal(Record&);
    bool DrawTextBox(const EMREXTTEXTOUTA_LE& fields);

    HENHMETAFILE m_metafile = 0;
    Vollat::DRect m_frameInches = kEmptyEnvelope;
    Vollat::DRect m_frameDevice = kEmptyEnvelope;  // in pixels of the reference device
    AffineMatrix m_deviceMatrix = kIdentity;       // from those pixels to the canvas

    EMFDCState m_dc;
    std::vector<EMFDCState> m_dcStack;
    std::vector<EMFHandleObject> m_pObjects;

    bool m_inPath = false;    // between BEGINPATH and ENDPATH
    IPraxPath m_path;         // what that bracket has recorded
    IPraxPath m_scratchPath;  // the one figure that is drawn outside a bracket

    // What the canvas has yet to be told.
    bool m_transformDirty = true;
    bool m_fillDirty = true;
    bool m_strokeDirty = true;
    AffineMatrix m_lastPageTransform = kIdentity;
};

}  // namespace Prax
