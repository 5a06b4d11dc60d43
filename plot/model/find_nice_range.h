#pragma once

#include <ostream>
#include <vector>

namespace vantrel {

// Grid values for the range xmin..xmax: multiples of a step of 1, 2 or 5 times a power of ten
// that is at least a tenth of the range, from the largest multiple not above xmin to the
// smallest not below xmax. When the range gives no grid (not finite, or xmax not above xmin)
// it writes the reason and then "xmin xmax bot xmax+step step" to `failures` and gives none.
std::vector<double> find_nice_range(double xmin, double xmax, std::ostream& failures);

}  // namespace vantrel
