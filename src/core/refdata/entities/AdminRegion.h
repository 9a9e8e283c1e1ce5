#pragma once

#include <string>

#include "core/framework/Interface.h"

namespace mivo {

/// An administrative (NUTS) region found on the map.
class IAdminRegion : public virtual IInterface {
  public:
    virtual std::string GetCode() const = 0;
    virtual void SetCode(const std::string& code) = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    /// The region's polygon or point geometry (a geometry object of the mapping layer).
    virtual Ref<IInterface> GetGeometry() const = 0;
    virtual void SetGeometry(const Ref<IInterface>& geometry) = 0;
};

class TAdminRegion final : public IAdminRegion {
  public:
    /// A blank name becomes "Unnamed NUTS area".
    TAdminRegion(std::string code, const std::string& name, Ref<IInterface> geometry = nullptr);

    std::string GetCode() const override { return code_; }
    void SetCode(const std::string& code) override { code_ = code; }
    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    Ref<IInterface> GetGeometry() const override { return geometry_; }
    void SetGeometry(const Ref<IInterface>& geometry) override { geometry_ = geometry; }

  private:
    std::string code_;
    std::string name_;
    Ref<IInterface> geometry_;
};

}  // namespace mivo
