#include "startup/Quit.h"

#include "state/GameDataManager.h"
#include "time/TimeManager.h"

void QuitGame() {
    if (TimeManager::HasInstance()) TimeManager::GetInstance()->OnApplicationQuit();
    // The store writes saves on its own thread: the application leaves only once they are on disk.
    if (Ondo::Data::GameDataManager::IsInit()) Ondo::Data::GameDataManager::instance().FlushSaves();
}
