#pragma once

#include <string>

#include "core/framework/AggregatedObject.h"
#include "core/framework/AspectIntf.h"

namespace mivo {

/// Progress mixin counting positions: Percentage = floor(Position / Maximum * 100), 100 from
/// Position >= Maximum on, the Position itself when Maximum <= 0. SetProgress takes a percentage.
/// Report records with SetPosition(GetPosition() + 1).
class TAggregatedState : public virtual TAggregatedObject, public virtual IState {
  public:
    TAggregatedState() = default;

    void Reset() override;
    void Start(std::int32_t maximum, const std::string& message) override;
    std::int32_t GetPosition() const override { return position_; }
    void SetPosition(std::int32_t value) override;
    std::string GetMessage() const override { return message_; }
    void SetMessage(const std::string& value) override;
    std::int32_t GetPercentage() const override;
    void SetProgress(std::int32_t value) override;
    std::int32_t GetTag() const override { return tag_; }
    void SetTag(std::int32_t value) override;
    std::int32_t GetMaximum() const { return maximum_; }

  private:
    std::string message_;
    std::int32_t position_ = 0;
    std::int32_t maximum_ = 0;
    std::int32_t tag_ = 0;
};

}  // namespace mivo
