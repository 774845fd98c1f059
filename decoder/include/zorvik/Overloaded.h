#pragma once

namespace mbus {

// Lambdas joined into one visitor for std::visit over a tagged value.
template <class... F> struct Overloaded : F... { using F::operator()...; };
// Clang before 17 does not deduce aggregate template arguments on its own.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace mbus
