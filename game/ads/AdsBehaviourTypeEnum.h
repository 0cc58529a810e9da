#pragma once
// The kinds of advert offer that can arrive on the campus.
enum class AdsBehaviourTypeEnum { None = 0, Car, Helicopter, Schoolmaster, DayToNight };
