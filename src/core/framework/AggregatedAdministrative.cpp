/*
 * Keeps an owner and two dates, reports each real change through AspectChanged, and compares with
 * another IAdministrative by owner and by dates within a millisecond.
 */
#include "core/framework/AggregatedAdministrative.h"

#include <cmath>

namespace mivo {

namespace {
// The dates are subtracted as day counts, so one millisecond is 1/86,400,000 of a day, about
// 1.16e-8.
constexpr double kOneMillisecond = 1.0 / (24.0 * 60.0 * 60.0 * 1000.0);  // in days
}

TAggregatedAdministrative::TAggregatedAdministrative()
    : creationDate_(Now()), modificationDate_(creationDate_) {}

void TAggregatedAdministrative::SetOwnerName(const std::string& value) {
    // An unchanged value returns early, so setting the same owner sends no notification.
    if (ownerName_ == value)
        return;
    ownerName_ = value;
    AspectChanged();
}

void TAggregatedAdministrative::SetCreationDate(TDateTime value) {
    if (creationDate_ == value)
        return;
    creationDate_ = value;
    AspectChanged();
}

void TAggregatedAdministrative::SetModificationDate(TDateTime value) {
    if (modificationDate_ == value)
        return;
    modificationDate_ = value;
    AspectChanged();
}

bool TAggregatedAdministrative::Equals(const Ref<IInterface>& other) const {
    auto administrative = Supports<IAdministrative>(other);
    // A difference of exactly one millisecond already counts as different.
    return administrative && administrative->GetOwnerName() == ownerName_ &&
           std::abs(administrative->GetCreationDate() - creationDate_) < kOneMillisecond &&
           std::abs(administrative->GetModificationDate() - modificationDate_) < kOneMillisecond;
}

}  // namespace mivo
