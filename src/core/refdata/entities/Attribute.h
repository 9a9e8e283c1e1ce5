/*
 * Declares a named double with a flag and a text, plus a cloneable implementation. Comparisons use
 * exact string equality for the name and exact floating-point equality for the value.
 */
#pragma once

#include <string>

#include "core/framework/IntfClonable.h"

namespace mivo {

/// A named floating-point value in which models report results and statuses.
class IAttribute : public virtual IInterface {
  public:
    /// Same name (exact) and same value (exact).
    virtual bool Equals(const Ref<IAttribute>& attribute) const = 0;
    // Compares only the values and ignores the names.
    virtual bool HasSameValue(const Ref<IAttribute>& attribute) const = 0;
    /// Exact comparison.
    virtual bool HasName(const std::string& name) const = 0;
    virtual double GetValue() const = 0;
    virtual void SetValue(double value) = 0;
    virtual bool GetFlag() const = 0;
    virtual void SetFlag(bool flag) = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class TAttribute final : public IAttribute, public IIntfClonable {
  public:
    /// The flag is true at creation.
    TAttribute(std::string name, double value, std::string text = {})
        : name_(std::move(name)), value_(value), text_(std::move(text)) {}

    // A null attribute gives false. The values are compared with ==, so 0.1+0.2 does not equal
    // 0.3, and NaN never equals anything, not even itself.
    bool Equals(const Ref<IAttribute>& attribute) const override {
        return attribute && attribute->GetName() == name_ && attribute->GetValue() == value_;
    }
    bool HasSameValue(const Ref<IAttribute>& attribute) const override {
        // A null attribute gives false here as well.
        return attribute && attribute->GetValue() == value_;
    }
    bool HasName(const std::string& name) const override { return name == name_; }
    double GetValue() const override { return value_; }
    void SetValue(double value) override { value_ = value; }
    bool GetFlag() const override { return flag_; }
    void SetFlag(bool flag) override { flag_ = flag; }
    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    std::string GetText() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }
    /// A new attribute with the same name, text, flag and value.
    Ref<IInterface> IntfClone() const override {
        auto clone = std::make_shared<TAttribute>(name_, value_, text_);
        // The constructor always starts with the flag true, so the flag is copied afterwards.
        clone->flag_ = flag_;
        return clone;
    }

    // Returns a reference that stays valid only while this attribute lives and its name is
    // unchanged.
    const std::string& Name() const { return name_; }

  private:
    std::string name_;
    double value_;
    std::string text_;
    // Starts true for every new attribute.
    bool flag_ = true;
};

}  // namespace mivo
