/*
 * Drives the playback of a metafile. SetMetafile reads the header and resets the player,
 * SetOutputRect works out the matrix from the frame's pixels to the canvas, and Play runs through
 * the records. ProcessRecord looks each one up by type in a table of member functions and turns
 * the handler's result into a decision to go on or stop. The handlers share the drawing state, the
 * object table and the dirty flags, which put off canvas updates until something is drawn.
 */
#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"

#include <algorithm>

#include "GDIConverters/EMFtoPraxConverterLib/EMFHeader.h"

namespace Prax {
namespace {

constexpr double kReferenceDpi = 96;

// What each record without a handler but ImplEMRUnsupported draws, as impReportUnsupported names it.
constexpr std::pair<EMR, TextView> kUnsupportedKinds[] = {
    {EMR::OFFSETCLIPRGN, u"clip shifted by an offset"},
    {EMR::SCALEVIEWPORTEXTEX, u"extent scaled in place"},
    {EMR::SCALEWINDOWEXTEX, u"extent scaled in place"},
    {EMR::ANGLEARC, u"arc of an angle"},
    {EMR::FRAMERGN, u"region framed with a brush"},
    {EMR::INVERTRGN, u"region inverted in colour"},
    {EMR::PAINTRGN, u"region painted with the brush"},
    {EMR::MASKBLT, u"bitmap with a mask"},
    {EMR::PLGBLT, u"bitmap drawn skewed"},
    {EMR::POLYTEXTOUTA, u"text of several strings"},
    {EMR::POLYTEXTOUTW, u"text of several strings"},
    {EMR::GRADIENTFILL, u"gradient"},
};

}  // namespace

// Gets the player ready for a new metafile. Nothing is changed when the header cannot be read, so
// a metafile set earlier stays in place.
HRESULT EMFFunctions::SetMetafile(HENHMETAFILE metafile, bool useBounds) {
    const auto header = EMFHeader::Read(metafile);
    if (!header) return E_FAIL;

    m_metafile = metafile;
    m_frameInches = header->FrameInInches(useBounds);
    m_frameDevice = header->FrameInPixels();
    // Empties every slot as well as setting the size, so that no object of an earlier metafile can
    // be selected.
    m_pObjects.assign(header->HandleCount(), {});
    // Everything returns to its default except the font, which is copied into the new state before
    // the old one is overwritten.
    m_dc = {.font = m_dc.font};
    m_dcStack.clear();
    // Makes Play fail until SetOutputRect has been called for this metafile.
    m_canvas = nullptr;
    m_inPath = false;
    // The canvas knows nothing of the new state, so the first UpdateCanvas has to send all of it.
    m_transformDirty = m_fillDirty = m_strokeDirty = true;
    return S_OK;
}

HRESULT EMFFunctions::SetOutputRect(IPraxCanvas& canvas, const Vollat::DRect& output) {
    m_canvas = &canvas;
    m_path.Reset();

    // Built from the last step to the first: a point goes from the frame to the output rectangle,
    // is mirrored if need be, and then takes the canvas's own transformation.
    m_deviceMatrix = canvas.Transformation();
    // Mirrors within the output rectangle, not about zero: with YMin 100 and YMax 300, a y of 100
    // becomes 400 - 100 = 300.
    if (canvas.IsYFlipped()) LeftMultiply(m_deviceMatrix, {1, 0, 0, 0, -1, output.YMin + output.YMax});
    LeftMultiply(m_deviceMatrix, MatrixBetween(m_frameDevice, output));

    m_lastPageTransform = kIdentity;
    m_dc.currentPosition = {0, 0};
    // The device matrix has just changed, so the transformation that the canvas holds is out of
    // date.
    m_transformDirty = true;

    // The number of device pixels in 1/96 inch: a frame 2000 pixels and 10 inches wide has 200 per
    // inch, which gives about 2.08.
    const double scale = Width(m_frameDevice) / Width(m_frameInches) / kReferenceDpi;
    canvas.SetReferenceMatrix(m_deviceMatrix * Scaling(scale, scale));
    return S_OK;
}

HRESULT EMFFunctions::Play() {
    if (!m_canvas) return E_FAIL;
    return EnumEnhMetaFile(m_metafile, [this](const auto& record) { return ProcessRecord(record); }) ? S_OK
                                                                                                     : E_FAIL;
}

// Only E_FAIL stops the playback. After any other failure the record is missing from the picture; a handler that
// answers E_NOTIMPL has said what it left out.
bool EMFFunctions::ProcessRecord(const MetafileRecord& record) {
    // Built on the first record and then shared by all players, which works because the table
    // holds member pointers and no object.
    static const auto kFunctionArray = MakeFunctionArray();
    // The type comes from the metafile, so it is checked against the table's size before it serves
    // as an index. A type past the end is skipped without a report, just like one with no handler.
    const auto function = record.type < kRecordTypeCount ? kFunctionArray[record.type] : nullptr;
    if (!function) return true;

    try {
        Record reader(record);
        // The handler may already have changed the state or drawn something when it fails or
        // throws. That is not undone, though scoped canvas states and clip brackets still close on
        // the way out.
        const HRESULT result = (this->*function)(reader);
        if (result == E_FAIL) return false;
        // E_NOTIMPL is left out because the handler has already made its own report, and a second
        // one would count the same record twice.
        if (FAILED(result) && result != E_NOTIMPL) impReportUnsupported(u"record that cannot be played");
    } catch (const MalformedRecord&) {
        impReportUnsupported(u"record cut short or damaged");
    }
    return true;
}

HRESULT EMFFunctions::ImplEMRHEADER(Record&) {
    const double width = Width(m_frameDevice);
    const double height = Height(m_frameDevice);
    // A frame with a negative width or height gives no usable rectangle, so the clip stays as it
    // was. A derived player can set m_noFrameClip to get the same effect.
    if (width >= 0 && height >= 0 && !m_noFrameClip) {
        impSetRectClipping({0, 0, width, height}, olvanPraxClipCombineMode::Replace);
    }
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRUnsupported(Record& record) {
    const auto row = std::ranges::find(kUnsupportedKinds, record.Type(), &std::pair<EMR, TextView>::first);
    // The fallback covers a type that is routed here in MakeFunctionArray but has no row in
    // kUnsupportedKinds, so a new entry there should get a row too.
    impReportUnsupported(row == std::end(kUnsupportedKinds) ? u"record of an unknown kind" : row->second);
    return E_NOTIMPL;
}

// A type without a handler is skipped: palettes, colour management, comments, escapes and the like.
auto EMFFunctions::MakeFunctionArray() -> std::array<Handler, kRecordTypeCount> {
    using enum EMR;
    using Self = EMFFunctions;
    // A row can serve several types. Where these behave differently, the handler asks the record
    // for its type, as ImplEMRClipRect does to tell excluding from intersecting. The templated
    // handlers do the reverse: one body serves many rows, with the state's field chosen by the
    // template argument.
    const struct {
        std::initializer_list<EMR> types;
        Handler handler;
    } rows[] = {
        {{HEADER}, &Self::ImplEMRHEADER},

        {{SETMAPMODE}, &Self::ImplEMRSETMAPMODE},
        {{SETWINDOWEXTEX}, &Self::ImplEMRSetExtent<&EMFDCState::windowExt>},
        {{SETVIEWPORTEXTEX}, &Self::ImplEMRSetExtent<&EMFDCState::viewportExt>},
        {{SETWINDOWORGEX}, &Self::ImplEMRSetOrigin<&EMFDCState::windowOrg>},
        {{SETVIEWPORTORGEX}, &Self::ImplEMRSetOrigin<&EMFDCState::viewportOrg>},
        {{SETWORLDTRANSFORM}, &Self::ImplEMRSETWORLDTRANSFORM},
        {{MODIFYWORLDTRANSFORM}, &Self::ImplEMRMODIFYWORLDTRANSFORM},

        {{SETBKMODE}, &Self::ImplEMRSetValue<&EMFDCState::bkMode>},
        {{SETTEXTALIGN}, &Self::ImplEMRSetValue<&EMFDCState::textAlign>},
        {{SETARCDIRECTION}, &Self::ImplEMRSetValue<&EMFDCState::arcDirection>},
        {{SETTEXTCOLOR}, &Self::ImplEMRSetColor<&EMFDCState::textColor>},
        {{SETBKCOLOR}, &Self::ImplEMRSetColor<&EMFDCState::bkColor>},
        {{SETPOLYFILLMODE}, &Self::ImplEMRSETPOLYFILLMODE},
        {{SETMITERLIMIT}, &Self::ImplEMRSETMITERLIMIT},
        {{SETROP2}, &Self::ImplEMRSETROP2},
        {{SAVEDC}, &Self::ImplEMRSAVEDC},
        {{RESTOREDC}, &Self::ImplEMRRESTOREDC},

        {{SELECTOBJECT}, &Self::ImplEMRSELECTOBJECT},
        {{DELETEOBJECT}, &Self::ImplEMRDELETEOBJECT},
        {{CREATEPEN}, &Self::ImplEMRCREATEPEN},
        {{EXTCREATEPEN}, &Self::ImplEMREXTCREATEPEN},
        {{CREATEBRUSHINDIRECT}, &Self::ImplEMRCREATEBRUSHINDIRECT},
        {{CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT}, &Self::ImplEMRCreateBitmapBrush},
        {{EXTCREATEFONTINDIRECTW}, &Self::ImplEMREXTCREATEFONTINDIRECTW},

        {{POLYBEZIER, POLYBEZIER16}, &Self::ImplEMRPOLYBEZIER},
        {{POLYGON, POLYGON16}, &Self::ImplEMRPOLYGON},
        {{POLYLINE, POLYLINE16}, &Self::ImplEMRPOLYLINE},
        {{POLYBEZIERTO, POLYBEZIERTO16}, &Self::ImplEMRPOLYBEZIERTO},
        {{POLYLINETO, POLYLINETO16}, &Self::ImplEMRPOLYLINETO},
        {{POLYPOLYLINE, POLYPOLYLINE16}, &Self::ImplEMRPOLYPOLYLINE},
        {{POLYPOLYGON, POLYPOLYGON16}, &Self::ImplEMRPOLYPOLYGON},
        {{POLYDRAW, POLYDRAW16}, &Self::ImplEMRPOLYDRAW},

        {{MOVETOEX}, &Self::ImplEMRMOVETOEX},
        {{LINETO}, &Self::ImplEMRLINETO},
        {{RECTANGLE}, &Self::ImplEMRRECTANGLE},
        {{ROUNDRECT}, &Self::ImplEMRROUNDRECT},
        {{ELLIPSE}, &Self::ImplEMRELLIPSE},
        {{ARC, CHORD, PIE, ARCTO}, &Self::DrawArc},
        {{SETPIXELV}, &Self::ImplEMRSETPIXELV},

        {{BEGINPATH}, &Self::ImplEMRBEGINPATH},
        {{ENDPATH}, &Self::ImplEMRENDPATH},
        {{CLOSEFIGURE}, &Self::ImplEMRCLOSEFIGURE},
        {{ABORTPATH}, &Self::ImplEMRABORTPATH},
        {{FILLPATH}, &Self::ImplEMRFILLPATH},
        {{STROKEPATH}, &Self::ImplEMRSTROKEPATH},
        {{STROKEANDFILLPATH}, &Self::ImplEMRSTROKEANDFILLPATH},
        {{FLATTENPATH}, &Self::ImplEMRFLATTENPATH},
        {{WIDENPATH}, &Self::ImplEMRWIDENPATH},

        {{EXCLUDECLIPRECT, INTERSECTCLIPRECT}, &Self::ImplEMRClipRect},
        {{SELECTCLIPPATH}, &Self::ImplEMRSELECTCLIPPATH},
        {{SETMETARGN}, &Self::ImplEMRSETMETARGN},
        {{EXTSELECTCLIPRGN}, &Self::ImplEMREXTSELECTCLIPRGN},
        {{FILLRGN}, &Self::ImplEMRFILLRGN},

        {{BITBLT}, &Self::ImplEMRBITBLT},
        {{STRETCHBLT}, &Self::ImplEMRSTRETCHBLT},
        {{SETDIBITSTODEVICE}, &Self::ImplEMRSETDIBITSTODEVICE},
        {{STRETCHDIBITS}, &Self::ImplEMRSTRETCHDIBITS},
        {{ALPHABLEND}, &Self::ImplEMRALPHABLEND},
        {{TRANSPARENTBLT}, &Self::ImplEMRTRANSPARENTBLT},

        {{EXTTEXTOUTA, EXTTEXTOUTW}, &Self::EMREXTTEXTOUTInternal},

        {{OFFSETCLIPRGN, SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX, ANGLEARC, FRAMERGN, INVERTRGN, PAINTRGN,
          MASKBLT, PLGBLT, POLYTEXTOUTA, POLYTEXTOUTW, GRADIENTFILL},
         &Self::ImplEMRUnsupported},
    };

    // The braces set every entry to null, which is how ProcessRecord recognises a type that no row
    // mentions.
    std::array<Handler, kRecordTypeCount> handlers{};
    for (const auto& [types, handler] : rows) {
        // The type's number is the index, so each type listed must lie below kRecordTypeCount. If
        // two rows named the same type, the later one would win.
        for (const EMR type : types) handlers[static_cast<size_t>(type)] = handler;
    }
    return handlers;
}

}  // namespace Prax
