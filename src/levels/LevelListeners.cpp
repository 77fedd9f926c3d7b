/*
 * Passes the static events of Stage, Level and LevelManager to the listeners' own connect methods,
 * one overload for each listener type, so the choice of events for each is made in one place.
 */
#include "levels/LevelListeners.h"

#include "ball/Ball.h"
#include "ball/BezieControll.h"
#include "ball/CameraFollower.h"
#include "levels/Generator.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "profile/StatisticsManager.h"
#include "services/NotificationManager.h"

void LevelListeners::Connect(Generator& generator) {
    generator.ConnectEvents(Stage::OnGameKeyCollected, Level::OnLevelComplete);
}

void LevelListeners::Connect(CameraFollower& camera) {
    camera.ConnectLevelEvents(Level::OnBallCreated, Level::OnNextStageReady, LevelManager::OnLevelCreated);
}

void LevelListeners::Connect(BezieControll& kickInput) {
    kickInput.ConnectLevelCreated(LevelManager::OnLevelCreated);
}

// The loss event goes first and the stage event second, as ConnectLevelEvents is given them.
void LevelListeners::Connect(Managers::StatisticsManager& statistics) {
    statistics.ConnectLevelEvents(Level::OnLevelLosed, Level::OnStageCompleted);
}

void LevelListeners::Connect(NotificationManager& notifications) {
    notifications.ConnectLevelCreated(LevelManager::OnLevelCreated);
}
