#include "ClassTable.h"

#include "symbology/ColorConverter.h"

namespace mapweave {
namespace {

const ClassRow kRows[] = {
    RowFor<ColorConverter>(),
};

}  // namespace

std::span<const ClassRow> ClassTable() {
    return kRows;
}

}  // namespace mapweave
