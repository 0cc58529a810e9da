#pragma once
// The notices along the left edge of the main screen.
enum class LeftUIName { GoodNews = 0, BadNews, MoneyBuff, SpeedBuff, PropertyBuff };
