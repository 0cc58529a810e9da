#include "startup/Quit.h"

#include "time/TimeManager.h"

void QuitGame() {
    if (TimeManager::HasInstance()) TimeManager::GetInstance()->OnApplicationQuit();
}
