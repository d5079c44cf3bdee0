#pragma once

struct ICIMMarker;

namespace mapweave {

// Moves the three offsets of a 3D, picture or character marker into its anchor point, leaving them 0.
void FoldMarkerOffsetsIntoAnchor(ICIMMarker* marker);

}  // namespace mapweave
