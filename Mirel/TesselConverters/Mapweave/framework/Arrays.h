#pragma once

#include "framework/ObjectArray.h"
#include "model/library/classes.h"
#include "model/library/contexts.h"
#include "model/library/options.h"
#include "model/library/results.h"

namespace mapweave {

struct ArrayOfIConverterContext : olvan::XMLObjectArray<IArrayOfIConverterContext, IConverterContext, 4> {
    static constexpr CLSID kClassID = CLSID_ArrayOfIConverterContext;
    static constexpr TextView kClassName = u"ArrayOfIConverterContext";
};

struct ArrayOfIPrepareResult
    : olvan::XMLObjectArray<IArrayOfIPrepareResult, IPrepareResult, 1, INoPersistInVelmoraDocument> {
    static constexpr CLSID kClassID = CLSID_ArrayOfIPrepareResult;
    static constexpr TextView kClassName = u"ArrayOfIPrepareResult";
};

struct ArrayOfIPrepareSolution
    : olvan::XMLObjectArray<IArrayOfIPrepareSolution, IPrepareSolution, 1, INoPersistInVelmoraDocument> {
    static constexpr CLSID kClassID = CLSID_ArrayOfIPrepareSolution;
    static constexpr TextView kClassName = u"ArrayOfIPrepareSolution";
};

struct ArrayOfIConverterOption : olvan::XMLObjectArray<IArrayOfIConverterOption, IConverterOption, 4> {
    static constexpr CLSID kClassID = CLSID_ArrayOfIConverterOption;
    static constexpr TextView kClassName = u"ArrayOfIConverterOption";
};

struct ArrayOfIObjectAndConverterOptions
    : olvan::XMLObjectArray<IArrayOfIObjectAndConverterOptions, IObjectAndConverterOptions, 4> {
    static constexpr CLSID kClassID = CLSID_ArrayOfIObjectAndConverterOptions;
    static constexpr TextView kClassName = u"ArrayOfIObjectAndConverterOptions";
};

}  // namespace mapweave
