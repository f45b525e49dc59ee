#pragma once

namespace tovik {

// One call operator per alternative, for std::visit over a variant.
template <class... Fns>
struct Overloaded : Fns... {
    using Fns::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Fns>
Overloaded(Fns...) -> Overloaded<Fns...>;

} // namespace tovik
