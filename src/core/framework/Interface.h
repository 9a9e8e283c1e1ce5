#pragma once

#include <memory>

namespace mivo {

/// Root of every interface. Interfaces derive `virtual public IInterface`, so an object that
/// implements several of them has one identity and "supports X" is a dynamic cast.
class IInterface : public std::enable_shared_from_this<IInterface> {
  public:
    virtual ~IInterface() = default;
};

/// A counted reference to an interface.
template <class T>
using Ref = std::shared_ptr<T>;
template <class T>
using WeakRef = std::weak_ptr<T>;

/// The object behind `ref` as interface X, or an empty reference when it does not support X.
template <class X, class T>
Ref<X> Supports(const Ref<T>& ref) {
    return std::dynamic_pointer_cast<X>(ref);
}

/// Whether the object behind `ref` supports X; fills `out` when it does.
template <class X, class T>
bool Supports(const Ref<T>& ref, Ref<X>& out) {
    out = std::dynamic_pointer_cast<X>(ref);
    return out != nullptr;
}

/// A reference to `self` as interface X; empty while the object is not (yet) held by a reference
/// (during construction and destruction).
template <class X>
Ref<X> SelfAs(const IInterface* self) {
    auto strong = const_cast<IInterface*>(self)->weak_from_this().lock();
    return std::dynamic_pointer_cast<X>(strong);
}

/// Two references to the same object (identity, as interface references compare).
template <class A, class B>
bool SameObject(const Ref<A>& a, const Ref<B>& b) {
    if (!a || !b)
        return !a && !b;
    return dynamic_cast<const void*>(a.get()) == dynamic_cast<const void*>(b.get());
}

}  // namespace mivo
