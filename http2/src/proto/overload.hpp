#pragma once
// std::visit with one lambda per alternative: std::visit(Overload{...}, v).
namespace corvane::h2 {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace corvane::h2
