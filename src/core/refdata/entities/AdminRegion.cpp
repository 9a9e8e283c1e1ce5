/*
 * Builds a region whose blank or whitespace-only name becomes a placeholder; other names stay
 * untrimmed.
 */
#include "core/refdata/entities/AdminRegion.h"

#include "common/TextUtils.h"

namespace mivo {

TAdminRegion::TAdminRegion(std::string code, const std::string& name, Ref<IInterface> geometry)
    : code_(std::move(code)),
      name_(Trim(name).empty() ? "Unnamed NUTS area" : name),
      geometry_(std::move(geometry)) {}

}  // namespace mivo
