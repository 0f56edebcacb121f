// The vector fast paths of the symbol coder run where the processor has the
// instructions, unless HUSHWRITE_VECTOR=off is set: the plain paths, which
// other processors take, are then tested on this one too.
#pragma once

namespace hushwrite::detail {

bool VectorPathsAllowed();

}  // namespace hushwrite::detail
