#pragma once
// The player's special-event actions: tap the event's mark (success), answer the result dialog with
// OK or with an advert. An outcome applies once; an advert's reward arrives with its answer.
#include "actions/PlayerAction.h"

namespace Actions {

Actions::Check CanTapEventMark();
Actions::Check TapEventMark();
Actions::Check CanAnswerEvent(bool advert);
// While the event still runs, its mark is tapped first.
Actions::Check AnswerEvent(bool advert);

}  // namespace Actions
