#pragma once

#include <functional>
#include <optional>

#include "model/cim/label_classes.h"
#include "model/older/geometry.h"
#include "model/older/labels.h"

namespace mapweave {

// How the label classes of a layer differ from those of an annotation feature class.
struct LabelClassForm {
    // Sets the text symbol, and whatever else only this form has.
    std::function<void(ILabelClass*, ICIMLabelClass*)> convertOwnParts;

    // Of the labelled features. The source's Vardo placement is told of it before it is copied.
    std::optional<olvanGeometryType> shape = {};

    // Told of each class that is dropped, with its place among the source's classes (from 0).
    std::function<void(ILabelClass*, int32_t)> dropped = {};
};

// Each class gets a name that no other in `target` has. One without a usable placement is dropped.
HRESULT AppendLabelClasses(ILabelClassCollection* source, ICIMLabelClassArray* target,
                           const LabelClassForm& form);

}  // namespace mapweave
