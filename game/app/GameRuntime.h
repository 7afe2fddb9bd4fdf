#pragma once
#include <optional>
#include <string>

// What a platform (the desktop host or the Java side through JNI) calls to run the game.
namespace game_runtime {

// Where content (the folder holding "hd") and saves live; call before the first rendererInit.
// Once the game has started, or for a folder holding a NUL byte, both are refused (logged).
void setContentRoot(const std::string& root);
// Opens the save store in the directory (file "wyrmwing.db"); false if no store can be made or
// the directory is empty or relative, or refused as above (logged).
bool setSaveDirectory(const std::string& directory);

// The renderer has (re)made its surface. The calling thread becomes the main thread (a recreated
// activity brings a new GL thread). The first call makes the application and launches it; a
// later call means the graphics context was lost: every texture is reloaded and
// "event_come_to_foreground" is posted, and nothing else changes.
void rendererInit(int width, int height);
// The surface has this size now (a turn, a split screen): the letterbox follows it.
void surfaceChanged(int width, int height);
bool isLaunched();

// The payment service's answers, from any thread: "Fuc0" / "Fuc1" reach the observers on the main
// thread (at once when called there, else at the start of the next frame). An answer that names
// its pack (0–9) settles that payment only; one without answers the payment pending.
void paymentSucceeded(std::optional<int> payIndex = std::nullopt);
void paymentFailed(std::optional<int> payIndex = std::nullopt);

// The frame loop and input, from the main thread.
void frame(double seconds);
// Touches in the surface's pixels (origin top left), mapped into the letterboxed design area.
void touchDown(float x, float y);
void touchMove(float x, float y);
void touchUp(float x, float y);
// The system took the touch (a gesture, another finger's page scroll): what it pressed is restored
// and nothing fires.
void touchCancel();
void keyBack();
void keyMenu();
// The app went to the background, and came back: the thread that resumes is the main thread again.
// In between, payment answers from any thread wait for the first frame back.
void pause();
void resume();

}  // namespace game_runtime
