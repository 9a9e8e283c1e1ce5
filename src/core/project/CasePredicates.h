#pragma once

#include "core/framework/IntfPredicate.h"

namespace mivo {

// The guards of a case's four selection lists and of a project's case list. Each accepts a loaded
// domain object of its kind or a placeholder (INameObject) standing in for one. The family lives in
// one header because each class is one test.

/// A crop (ICrop), or an observable placeholder.
class TValidCropPredicate : public TIntfPredicate {
  public:
    bool Evaluate(const Ref<IInterface>& item) const override;
};

/// A compound (ICompound), or an observable placeholder.
class TValidcompoundPredicate : public TIntfPredicate {
  public:
    bool Evaluate(const Ref<IInterface>& item) const override;
};

/// An output parameter of the workpackage scheme, or an observable placeholder.
class TValidOutputPredicate : public TIntfPredicate {
  public:
    bool Evaluate(const Ref<IInterface>& item) const override;
};

/// A map geometry, or a placeholder.
class TValidAreaPredicate : public TIntfPredicate {
  public:
    bool Evaluate(const Ref<IInterface>& item) const override;
};

/// An observable project case.
class TValidProjectCasePredicate : public TIntfPredicate {
  public:
    bool Evaluate(const Ref<IInterface>& item) const override;
};

}  // namespace mivo
