#pragma once

// Composing a domain object from aspects
// =======================================
// A domain object implements every aspect interface itself by deriving from small mixins, one per
// aspect; each mixin holds the aspect's fields and implements its interface. Interfaces and the mixin
// base TAggregatedObject are virtual bases, so the object has one identity: Supports<IDescriptive>(x)
// and Supports<IPersistent>(x) reach the same object, whichever reference one starts from.
//
//   class TProjectCase : public TAggregatedObservable,      // IObservable + IAutoNotify
//                        public TAggregatedPersistent,      // IPersistent (new GUID)
//                        public TAggregatedDescriptive,     // IDescriptive
//                        public TAggregatedState,           // IState
//                        public virtual IProjectCase {
//   public:
//       TProjectCase() = default;
//       // Two mixins answer IIntfEquals: the compiler asks the class to choose one.
//       bool Equals(const Ref<IInterface>& o) const override { return TAggregatedPersistent::Equals(o); }
//   protected:
//       // Optional: one hook for every aspect change (e.g. mark the project modified).
//       void AspectChanged() override { modified_ = true; TAggregatedObject::AspectChanged(); }
//   };
//   auto c = std::make_shared<TProjectCase>();   // always held by a Ref
//
// A mixin setter stores a changed value and calls AspectChanged(); by default that notifies the
// object's own IObservable with the object (as IObservable) as Subject. Objects without
// TAggregatedObservable change silently. Objects must live in a Ref (std::make_shared) for
// notifications to carry a Subject; changes made in a constructor notify nobody.
//
// An object that must observe something from its constructor on owns a TObserverAdapter and attaches
// that (see TItemSelector, TGroupInfo); observer lists hold weak references, so an observer never
// keeps its subject's observers alive and a destroyed observer is skipped.

#include "core/framework/AggregatedAdministrative.h"
#include "core/framework/AggregatedDescriptive.h"
#include "core/framework/AggregatedObject.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedPeriod.h"
#include "core/framework/AggregatedPersistent.h"
#include "core/framework/AggregatedState.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfClonable.h"
#include "core/framework/IntfEquals.h"
