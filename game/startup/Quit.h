#pragma once
// The application quitting, the same from either front end and on a stop signal: the clock stores the
// camera's view and the offline moment and saves the game, so the next start carries on from here.
void QuitGame();
