#pragma once
// What a head-up display over a character shows: the record sent with OnShowObjUI. Each kind names
// its template on the panel and fills and animates a display object made from it.
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/FramePool.h"
#include "engine/routine/RoutineRunner.h"
#include "foundation/Constant.h"

namespace engine {
class Node;
}
namespace Objects::Roles {
class Student;
}
class ObjectUIPanel;

namespace UIConst {
enum class ObjectUIType : int {
    Default = 0,
    CircleProgress = 1,
    PropertyProgress = 2,
    Expression = 3,
    MoneyNum = 4
};
}

// A record is made for every display shown (one per use of an item, all day long): it and its count
// live in pooled blocks, so showing a display does not go to the heap.
template <class T>
struct ObjUIParameterAllocator {
    using value_type = T;
    ObjUIParameterAllocator() = default;
    template <class U>
    ObjUIParameterAllocator(const ObjUIParameterAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(engine::routine::AllocateFrame(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { engine::routine::FreeFrame(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjUIParameterAllocator<U>&) const { return true; }
};

class ObjUIParameter {
public:
    // How senders make the record of a display: `ObjUIParameter::Make<MoneyNumParameter>(12.5f)`.
    template <class T, class... A>
    static std::shared_ptr<T> Make(A&&... args) {
        return std::allocate_shared<T>(ObjUIParameterAllocator<T>{}, std::forward<A>(args)...);
    }

    UIConst::ObjectUIType UIType = UIConst::ObjectUIType::Default;
    float Duration = 0;

    virtual ~ObjUIParameter() = default;
    // The template of its kind on the panel.
    virtual const std::string& GetPredab(const ObjectUIPanel& panel) const = 0;
    // Fills the display object and starts its animation (on the display, so pooling it ends it).
    virtual void SetAni(engine::Node* uiTrans) = 0;

protected:
    ObjUIParameter(UIConst::ObjectUIType type, float duration) : UIType(type), Duration(duration) {}
};

// A ring timer of Duration seconds.
class CircleProgressParameter : public ObjUIParameter {
public:
    explicit CircleProgressParameter(float duration)
        : ObjUIParameter(UIConst::ObjectUIType::CircleProgress, duration) {}
    const std::string& GetPredab(const ObjectUIPanel& panel) const override;
    void SetAni(engine::Node* uiTrans) override;
};

// One bar: a property moving from curValue towards targetValue within minValue .. maxValue.
struct PropertyProgressDomain {
    Constant::StudentPropertyName name = Constant::StudentPropertyName::Default;
    float minValue = 0;
    float maxValue = 0;
    float curValue = 0;
    float targetValue = 0;

    friend bool operator==(const PropertyProgressDomain&, const PropertyProgressDomain&) = default;
};

// A display's bars, in pooled blocks like the record that holds them.
using PropertyDomainList = std::vector<PropertyProgressDomain, ObjUIParameterAllocator<PropertyProgressDomain>>;

class PropertyProgressParameter : public ObjUIParameter {
public:
    PropertyDomainList PropertyDomains;

    PropertyProgressParameter(PropertyDomainList domains, float duration)
        : ObjUIParameter(UIConst::ObjectUIType::PropertyProgress, duration),
          PropertyDomains(std::move(domains)) {}
    PropertyProgressParameter(const std::vector<PropertyProgressDomain>& domains, float duration)
        : PropertyProgressParameter(PropertyDomainList(domains.begin(), domains.end()), duration) {}
    const std::string& GetPredab(const ObjectUIPanel& panel) const override;
    void SetAni(engine::Node* uiTrans) override;

    // The display's bar of a property: its child "<name in lower case>Progressor".
    static const std::string& BarName(Constant::StudentPropertyName name);
};

// A face over a student about its weakest property: "sad" (level 1) while the value is below 40,
// else "angry" (level 2) while it is below 100. The level the sender proposes is decided again when
// the face is drawn.
class ExpressionParameter : public ObjUIParameter {
public:
    static constexpr float kSadBelow = 40;
    static constexpr float kShownBelow = 100;

    Objects::Roles::Student* Student = nullptr;
    Constant::StudentPropertyName _propertyName = Constant::StudentPropertyName::Default;
    int _moodLevel = 1;
    // The face loop started on the display (ObjUIDisplay::StartFaceLoop; 0: none).
    uint64_t _tween = 0;

    ExpressionParameter(Objects::Roles::Student* student, Constant::StudentPropertyName propertyName,
                        int moodLevel)
        : ObjUIParameter(UIConst::ObjectUIType::Expression, 0),
          Student(student),
          _propertyName(propertyName),
          _moodLevel(moodLevel) {}
    const std::string& GetPredab(const ObjectUIPanel& panel) const override;
    void SetAni(engine::Node* uiTrans) override;

    // Whether the face still has a reason to show: the watched value (none reads as 0) below the bound.
    bool isAniShow() const;
    const float* WatchedValue() const;
    float ShownBelow() const { return _moodLevel == 1 ? kSadBelow : kShownBelow; }
    void StopAni();

private:
    float Value() const;
    engine::Node* display_ = nullptr;
};

// Coins earned, shown as "+value".
class MoneyNumParameter : public ObjUIParameter {
public:
    float _value = 0;

    explicit MoneyNumParameter(float value)
        : ObjUIParameter(UIConst::ObjectUIType::MoneyNum, 1.5f), _value(value) {}
    const std::string& GetPredab(const ObjectUIPanel& panel) const override;
    void SetAni(engine::Node* uiTrans) override;
};
