#pragma once

namespace kite {

// The application: the platform calls its three handlers. One per process.
class App {
  public:
    virtual ~App();
    static App* shared();

    // Sets the engine up and runs the first scene; false stops the start-up.
    virtual bool onLaunch() = 0;
    // The app went to the background: the frame loop stops, the music pauses and the effects are
    // cut. Back in the foreground the frame loop and the paused music carry on.
    virtual void onBackground();
    virtual void onForeground();

    // Runs the launch handler once.
    bool run();
    bool isLaunched() const { return launched_; }

  protected:
    App();

  private:
    bool launched_ = false;
};

}  // namespace kite
