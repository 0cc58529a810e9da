#pragma once
// The developer's panel "DebugPanel", opened only from the HUD's debug button (shown to debug hosts
// and with the desktop's --debug). Each button of its template calls one operation with its argument:
//   {"type": "DebugPanel", "buttons": [{"path": "Panel/Grid/0", "op": "AddMoney", "arg": 100000}, ...]}
// The operations are tools for trying the game, not player actions: they write the state directly.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace Constant::UI::PopUp {

class DebugPanel : public engine::Component {
    ENGINE_COMPONENT(DebugPanel)
public:
    struct ButtonRow {
        std::string path, op;
        double arg = 0;
    };
    std::vector<ButtonRow> buttons;

    static void AddMoney(float num);
    // flag != 0: build the whole campus as well; either way every item of what is built goes to its top level.
    static void LvMax(int flag);
    // A fresh save on the first campus (the old document is set aside for good), with the tutorial
    // from its start when `flag`, then the front end is asked to quit.
    static void ClearData(bool flag);
    static void AddHour(int hour);
    // The clock's saved moment becomes the earliest date, and the time-away check runs now.
    static void AddOfflineTime(int id);
    static void speedUp(float speed);
    // Property 0 Clean, 1 Satiety, 2 Mood, 3 Health of every live student to 200 / 40.
    static void MaxStudentProperty(int propertyName);
    static void MinStudentProperty(int propertyName);
    static void ShowAd(int adType);
    void OnFirstRoleSwitch(engine::Node* btn);

    // The button's label text of the first-person switch.
    static std::string FirstRoleLabel(bool on);

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

private:
    void Run(const ButtonRow& row, engine::Node* btn);
};

}  // namespace Constant::UI::PopUp
