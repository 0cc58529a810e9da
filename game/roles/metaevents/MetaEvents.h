#pragma once
// Meta events: the atomic behaviours a routine strings together (walk into the school, into a room,
// queue, use an item, teach, work at a post, wander, leave a room, leave the school, stand still).
#include "roles/metaevents/DoNothing.h"
#include "roles/metaevents/EnterRoom.h"
#include "roles/metaevents/EnterSchool.h"
#include "roles/metaevents/IdleWalk.h"
#include "roles/metaevents/OutRoom.h"
#include "roles/metaevents/OutSchool.h"
#include "roles/metaevents/QueueInRoom.h"
#include "roles/metaevents/ShangKe.h"
#include "roles/metaevents/UseItem.h"
#include "roles/metaevents/Work.h"
