#pragma once

#include "model/core/json.h"
#include "model/older/colors.h"
#include "model/older/geometry.h"
#include "model/older/symbols.h"
#include "platform/webmap/Words.h"

// What the writer and the readers of the JSON forms of colours and symbols share.
namespace webforms {

inline constexpr TextView kSimpleMarkerType = u"olvanSMS";
inline constexpr TextView kSimpleLineType = u"olvanSLS";
inline constexpr TextView kSimpleFillType = u"olvanSFS";
inline constexpr TextView kPictureMarkerType = u"olvanPMS";
inline constexpr TextView kPictureFillType = u"olvanPFS";
inline constexpr TextView kTextType = u"olvanTS";

inline constexpr Word<SimpleMarkerStyle> kMarkerStyles[] = {
    {u"circle", SimpleMarkerStyle::Circle},   {u"square", SimpleMarkerStyle::Square},
    {u"cross", SimpleMarkerStyle::Cross},     {u"diagonalCross", SimpleMarkerStyle::DiagonalCross},
    {u"diamond", SimpleMarkerStyle::Diamond},
};

inline constexpr Word<SimpleLineStyle> kLineStyles[] = {
    {u"solid", SimpleLineStyle::Solid},
    {u"dash", SimpleLineStyle::Dash},
    {u"dot", SimpleLineStyle::Dot},
    {u"dashDot", SimpleLineStyle::DashDot},
    {u"dashDotDot", SimpleLineStyle::DashDotDot},
    {u"none", SimpleLineStyle::None},
    {u"inside", SimpleLineStyle::Inside},
};

inline constexpr Word<SimpleFillStyle> kFillStyles[] = {
    {u"solid", SimpleFillStyle::Solid},           {u"hollow", SimpleFillStyle::Hollow},
    {u"horizontal", SimpleFillStyle::Horizontal}, {u"vertical", SimpleFillStyle::Vertical},
    {u"falling", SimpleFillStyle::Falling},       {u"rising", SimpleFillStyle::Rising},
    {u"cross", SimpleFillStyle::Cross},           {u"diagonalCross", SimpleFillStyle::DiagonalCross},
};

// Each gives null for JSON that is no such thing.
Ref<IColor> ReadColor(IJSONArray* json);
Ref<ISymbol> ReadSymbol(IJSONObject* json);

}  // namespace webforms

// A plain symbol for features of the type, in the given colour or else a random one; null for other types.
Ref<ISymbol> CreateRandomSymbol(olvanGeometryType type, IColor* color = nullptr);
