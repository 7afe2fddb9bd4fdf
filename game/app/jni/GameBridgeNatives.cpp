// The library's entry points for the Java side: JNI_OnLoad and the native methods of
// com.wyrmwing.GameBridge. They are registered in JNI_OnLoad, so a GameBridge that does not match
// this table fails to load with the mismatch named, instead of failing at its first call.
#include <jni.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaSide.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/TtfTextRaster.h"
#include "game/app/GameRuntime.h"
#include "game/app/jni/JniJavaSide.h"
#include "game/app/jni/JniJavaSound.h"

namespace {

constexpr const char* kBridgeClass = "com/wyrmwing/GameBridge";

// Made by JNI_OnLoad and kept for the whole process: the log sink may still run while statics
// are destroyed at exit.
JniJavaSide* java = nullptr;

// The thread the Java side runs the game on: the one that last made the surface or came back from
// the background. A touch, key, frame or lifecycle call from any other thread would race the frame
// that walks the scene, so it is refused; payment answers are handed over to this thread instead.
std::atomic<std::thread::id> gameThread;

bool onGameThread(const char* native) {
    if (std::this_thread::get_id() == gameThread.load()) return true;
    kite::log("GameBridge.%s refused: called on a thread other than the game's", native);
    return false;
}

void JNICALL setContentRoot(JNIEnv* env, jclass, jstring root) {
    if (!root) {
        kite::log("GameBridge.nativeSetContentRoot: no folder given");
        return;
    }
    game_runtime::setContentRoot(java->utf8(env, root));
}

jboolean JNICALL setSaveDirectory(JNIEnv* env, jclass, jstring directory) {
    if (!directory) {
        kite::log("GameBridge.nativeSetSaveDirectory: no folder given");
        return JNI_FALSE;
    }
    return game_runtime::setSaveDirectory(java->utf8(env, directory)) ? JNI_TRUE : JNI_FALSE;
}

// Draws in the GL context the Java side's GL thread has current; made at the first surface.
kite::GlesRenderer* gles = nullptr;  // kept for the whole process, as the Java side is

void JNICALL rendererInit(JNIEnv*, jclass, jint width, jint height) {
    gameThread = std::this_thread::get_id();
    // Without a current context (a plain JVM) the runtime falls back to drawing nothing.
    if (!gles && !game_runtime::isLaunched()) {
        gles = kite::GlesRenderer::create({.text = std::make_unique<kite::TtfTextRaster>()}).release();
        if (gles) {
            kite::Director::shared().setRenderer(gles);
            kite::log("GameBridge: drawing with OpenGL ES on %s", gles->driverName().c_str());
        }
    }
    game_runtime::rendererInit(width, height);
}
void JNICALL surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    if (onGameThread("nativeSurfaceChanged")) game_runtime::surfaceChanged(width, height);
}
void JNICALL paySucceeded(JNIEnv*, jclass) {
    game_runtime::paymentSucceeded();
}
void JNICALL payFailed(JNIEnv*, jclass) {
    game_runtime::paymentFailed();
}
void JNICALL packPaySucceeded(JNIEnv*, jclass, jint pack) {
    game_runtime::paymentSucceeded(pack);
}
void JNICALL packPayFailed(JNIEnv*, jclass, jint pack) {
    game_runtime::paymentFailed(pack);
}
void JNICALL frame(JNIEnv*, jclass, jdouble seconds) {
    if (onGameThread("nativeFrame")) game_runtime::frame(seconds);
}
void JNICALL touchDown(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (onGameThread("nativeTouchDown")) game_runtime::touchDown(x, y);
}
void JNICALL touchMove(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (onGameThread("nativeTouchMove")) game_runtime::touchMove(x, y);
}
void JNICALL touchUp(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (onGameThread("nativeTouchUp")) game_runtime::touchUp(x, y);
}
void JNICALL keyBack(JNIEnv*, jclass) {
    if (onGameThread("nativeKeyBack")) game_runtime::keyBack();
}
void JNICALL keyMenu(JNIEnv*, jclass) {
    if (onGameThread("nativeKeyMenu")) game_runtime::keyMenu();
}
void JNICALL pause(JNIEnv*, jclass) {
    if (onGameThread("nativePause")) game_runtime::pause();
}
void JNICALL resume(JNIEnv*, jclass) {
    gameThread = std::this_thread::get_id();
    game_runtime::resume();
}

// The JDK's headers want char* where Android's take const char*.
JNINativeMethod native(const char* name, const char* signature, void* function) {
    return {const_cast<char*>(name), const_cast<char*>(signature), function};
}

template <class F>
void* fn(F* function) {
    return reinterpret_cast<void*>(function);
}

bool registerNatives(JNIEnv* env, jclass bridge) {
    const JNINativeMethod methods[] = {
        native("nativeSetContentRoot", "(Ljava/lang/String;)V", fn(setContentRoot)),
        native("nativeSetSaveDirectory", "(Ljava/lang/String;)Z", fn(setSaveDirectory)),
        native("nativeRendererInit", "(II)V", fn(rendererInit)),
        native("nativeSurfaceChanged", "(II)V", fn(surfaceChanged)),
        native("nativePaySucceeded", "()V", fn(paySucceeded)),
        native("nativePayFailed", "()V", fn(payFailed)),
        native("nativePaySucceeded", "(I)V", fn(packPaySucceeded)),
        native("nativePayFailed", "(I)V", fn(packPayFailed)),
        native("nativeFrame", "(D)V", fn(frame)),
        native("nativeTouchDown", "(FF)V", fn(touchDown)),
        native("nativeTouchMove", "(FF)V", fn(touchMove)),
        native("nativeTouchUp", "(FF)V", fn(touchUp)),
        native("nativeKeyBack", "()V", fn(keyBack)),
        native("nativeKeyMenu", "()V", fn(keyMenu)),
        native("nativePause", "()V", fn(pause)),
        native("nativeResume", "()V", fn(resume)),
    };
    return env->RegisterNatives(bridge, methods, static_cast<jint>(std::size(methods))) == JNI_OK;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return JNI_ERR;
    // Loaded once per process; a second call (another library that needs this one) changes nothing.
    if (java) return JNI_VERSION_1_4;

    // FindClass sees the application's classes only here, through the loader that loads the library.
    jclass bridge = env->FindClass(kBridgeClass);
    if (!bridge) {
        env->ExceptionClear();
        kite::log("JNI_OnLoad: no class %s", kBridgeClass);
        return JNI_ERR;
    }
    auto side = std::make_unique<JniJavaSide>();
    if (!side->bind(vm, env, bridge)) {
        kite::log("JNI_OnLoad: the VM's string classes are not usable, or it is out of memory");
        env->DeleteLocalRef(bridge);
        return JNI_ERR;
    }
    const bool registered = registerNatives(env, bridge);
    env->DeleteLocalRef(bridge);
    if (!registered) {
        kite::log("JNI_OnLoad: %s does not match the library: %s", kBridgeClass,
                  side->takeThrown(env).c_str());
        // A refused library keeps nothing: a later load starts afresh.
        side->unbind(env);
        return JNI_ERR;
    }
    java = side.release();
    kite::setJavaSide(java);
    playSoundThroughJava(*java);
    kite::setLogSink([side = java](std::string_view line) { side->forwardLog(line); });
    return JNI_VERSION_1_4;
}
