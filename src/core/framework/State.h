#pragma once

#include <string>

#include "core/framework/AggregatedObservable.h"
#include "core/framework/AspectIntf.h"

namespace mivo {

/// The stand-alone progress state for many steps: SetProgress takes the number of steps done and
/// observers are woken only when the whole percentage moves. Observable itself.
class TState : public TAggregatedObservable, public virtual IState {
  public:
    TState() = default;

    /// Message empty, Percentage 0, Tag 0, Maximum 1; Position keeps its value. Notifies.
    void Reset() override;
    void Start(std::int32_t maximum, const std::string& message) override;
    std::int32_t GetPosition() const override { return position_; }
    void SetPosition(std::int32_t value) override;
    std::string GetMessage() const override { return message_; }
    void SetMessage(const std::string& value) override;
    std::int32_t GetPercentage() const override { return percentage_; }
    /// Percentage := floor(steps / Maximum * 100); nothing when Maximum <= 0.
    void SetProgress(std::int32_t value) override;
    std::int32_t GetTag() const override { return tag_; }
    void SetTag(std::int32_t value) override;
    std::int32_t GetMaximum() const { return maximum_; }

  private:
    std::string message_;
    std::int32_t percentage_ = 0;
    std::int32_t position_ = 0;
    std::int32_t tag_ = 0;
    std::int32_t maximum_ = 0;
};

}  // namespace mivo
