#pragma once
// Steps that move the camera to something and wait: to a room until the camera has arrived, or along
// with a student until it has arrived, registered or gone into its dormitory room.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "foundation/Constant.h"
#include "guide/GuideBase.h"

namespace engine {
class Node;
}
namespace Objects::Roles {
class Student;
}

namespace Guide {

// A follow step of no known target: it shows and waits for good (the validator refuses such rows).
class FollowGuide : public GuideBase {
public:
    engine::Ref<engine::Node> target;
    virtual void Parse(const std::vector<std::string>& data) { (void)data; }
    std::string KindName() const override { return "Follow"; }
};

class RoomFollowGuide : public FollowGuide {
public:
    Constant::BuildingID _bId = Constant::BuildingID::Gate;
    int _bIdx = 0;
    int _rIdx = 0;

    explicit RoomFollowGuide(const std::vector<std::string>& data) { Parse(data); }
    void Parse(const std::vector<std::string>& data) override;
    engine::Routine StartUp() override;
    engine::Routine Wait() override;
    std::string KindName() const override { return "RoomFollow"; }
};

class StudentFollowGuide : public FollowGuide {
public:
    using StudentTarget = Guide::StudentTarget;
    StudentTarget _studentTarget = StudentTarget::Null;
    engine::Ref<Objects::Roles::Student> _student;

    explicit StudentFollowGuide(const std::vector<std::string>& data) { Parse(data); }
    void Parse(const std::vector<std::string>& data) override;
    engine::Routine StartUp() override;
    engine::Routine Wait() override;
    void Finish() override;
    std::string KindName() const override { return "StudentFollow"; }

private:
    // The followed student, found again (or made) when the kept one is gone; nullptr without a spawner.
    Objects::Roles::Student* FindStudent();
    // Whether the student got where the step waits for; `headingHome` keeps the dormitory step's first half.
    bool Reached(const Objects::Roles::Student& s, bool& headingHome) const;
};

// A number in a data string; 0 when it is none.
int DataInt(const std::vector<std::string>& data, size_t index);

}  // namespace Guide
