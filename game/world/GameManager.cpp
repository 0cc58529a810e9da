#include "world/GameManager.h"

#include "time/TimeManager.h"

void GameManager::Init() {
    StartCoroutine(InitCanvas());
    StartCoroutine(GameHeart());
}

engine::Routine GameManager::InitCanvas() {
    TimeManager::GetInstance()->StartCheckOffline();
    co_return;
}

engine::Routine GameManager::GameHeart() {
    while (true) {
        IsInit() = true;
        co_await engine::WaitForSeconds{20};
    }
}
