#pragma once
// What a head-up display over a character shows: the record sent with OnShowObjUI. The panel that
// draws them reads the kind and the data; these records carry no presentation.
#include <memory>
#include <vector>

#include "foundation/Constant.h"

namespace Objects::Roles {
class Student;
}

namespace UIConst {
enum class ObjectUIType : int {
    Default = 0,
    CircleProgress = 1,
    PropertyProgress = 2,
    Expression = 3,
    MoneyNum = 4
};
}

class ObjUIParameter {
public:
    UIConst::ObjectUIType UIType = UIConst::ObjectUIType::Default;
    float Duration = 0;

    virtual ~ObjUIParameter() = default;

protected:
    ObjUIParameter(UIConst::ObjectUIType type, float duration) : UIType(type), Duration(duration) {}
};

// A ring timer of Duration seconds.
class CircleProgressParameter : public ObjUIParameter {
public:
    explicit CircleProgressParameter(float duration)
        : ObjUIParameter(UIConst::ObjectUIType::CircleProgress, duration) {}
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

class PropertyProgressParameter : public ObjUIParameter {
public:
    std::vector<PropertyProgressDomain> PropertyDomains;

    PropertyProgressParameter(std::vector<PropertyProgressDomain> domains, float duration)
        : ObjUIParameter(UIConst::ObjectUIType::PropertyProgress, duration),
          PropertyDomains(std::move(domains)) {}
};

// A face over a student about its weakest property; the mood level is 1 below 100, 2 at 40 or less.
class ExpressionParameter : public ObjUIParameter {
public:
    Objects::Roles::Student* Student = nullptr;
    Constant::StudentPropertyName _propertyName = Constant::StudentPropertyName::Default;
    int _moodLevel = 1;

    ExpressionParameter(Objects::Roles::Student* student, Constant::StudentPropertyName propertyName,
                        int moodLevel)
        : ObjUIParameter(UIConst::ObjectUIType::Expression, 0),
          Student(student),
          _propertyName(propertyName),
          _moodLevel(moodLevel) {}
};

// Coins earned, shown as "+value".
class MoneyNumParameter : public ObjUIParameter {
public:
    float _value = 0;

    explicit MoneyNumParameter(float value)
        : ObjUIParameter(UIConst::ObjectUIType::MoneyNum, 1.5f), _value(value) {}
};
