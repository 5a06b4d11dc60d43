#pragma once

namespace vantrel {

// A code point's simple case folding, as Unicode's data gives it (the common and simple
// mappings, without the Turkic ones); a code point that does not fold stands for itself, and so
// does any value that is no code point.
char32_t fold_case(char32_t code);

}  // namespace vantrel
