#pragma once
// An Input whose named axes and buttons come from the devices, as an InputMap (assets/input.yaml) says.
// SdlInput feeds it from SDL; tests feed it directly through feed().
#include <map>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_map.h"

namespace ob {

class MappedInput : public Input {
public:
    explicit MappedInput(InputMap map = {});
    /// Replaces the axes and buttons (held state is kept for keys and pads, axis values start at 0).
    void setMap(InputMap map);
    const InputMap& map() const { return map_; }

    // --- Input ---
    float getAxis(std::string_view name) const override;
    float getAxisRaw(std::string_view name) const override;
    bool getButton(std::string_view name) const override;
    bool getButtonDown(std::string_view name) const override;
    bool getButtonUp(std::string_view name) const override;

protected:
    bool latchNamed(float unscaledDt) override;

private:
    struct AxisState {
        float value = 0.0f, raw = 0.0f, keyValue = 0.0f;
    };

    const AxisState* axis(std::string_view name) const;
    const SwitchState* button(std::string_view name) const;
    float stickValue(const AxisDef& def) const;

    InputMap map_;
    std::map<std::string, std::size_t, std::less<>> axisIndex_, buttonIndex_;
    std::vector<AxisState> axes_;
    std::vector<SwitchState> buttons_;
};

}  // namespace ob
