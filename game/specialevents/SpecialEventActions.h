#pragma once
// The player's special-event actions: tap the event's mark (success), answer the result dialog with
// OK or with an advert. An outcome applies once; an advert's reward arrives with its answer.
#include "actions/ActionResult.h"

namespace Actions {

ActionResult CanTapEventMark();
ActionResult TapEventMark();
ActionResult CanAnswerEvent(bool advert);
// While the event still runs, its mark is tapped first.
ActionResult AnswerEvent(bool advert);

}  // namespace Actions
