// Test-only look into libwyrmwing from the JVM tests. It links the library itself (never the static
// engine), so the singletons it reads are the ones the Java side drives.
#include <GLES2/gl2.h>
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/assets/ContentFiles.h"
#include "engine/base/RefCounted.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/JavaSide.h"
#include "engine/render/gles/EglContext.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "game/screens/QM_Eday.h"
#include "game/screens/QM_Gold.h"
#include "game/state/QM_App.h"
#include "game/ui/DialogZ.h"

namespace {

struct Listener : kite::RefCounted {};

struct Heard {
    std::atomic<int> count{0};
    std::atomic<jlong> thread{0};
};

jlong threadToken() {
    return static_cast<jlong>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

jlong address(const void* p) {
    return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(p));
}

std::string text(JNIEnv* env, jstring s) {
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

// Touched only from the thread that drives the game, apart from the atomics.
std::map<std::string, Heard>& heard() {
    static std::map<std::string, Heard> notes;
    return notes;
}

// The gold shop the test opened on the running screen (it stays there, emptied, once closed).
QM_Gold*& openShop() {
    static QM_Gold* shop = nullptr;
    return shop;
}

Listener* listener() {
    static Listener* target = new Listener();  // observes for the whole test run
    return target;
}

// The GL context the Java thread draws in, as a GL surface view's thread has one.
std::unique_ptr<kite::EglContext>& glContext() {
    static std::unique_ptr<kite::EglContext> context;
    return context;
}

// The first node of the running scene's tree with this type name, depth first.
kite::Node* findScreen(kite::Node* node, const char* type) {
    if (!node) return nullptr;
    if (std::string(node->typeName()) == type) return node;
    for (kite::Node* child : node->children())
        if (kite::Node* found = findScreen(child, type)) return found;
    return nullptr;
}

}  // namespace

// Defined so that the JVM, which looks JNI_OnLoad up through this library's dependencies too, does
// not run libwyrmwing's a second time.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return JNI_VERSION_1_4;
}

extern "C" {

JNIEXPORT jlong JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_application(JNIEnv*, jclass) {
    return address(kite::App::shared());
}

JNIEXPORT jboolean JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_launched(JNIEnv*, jclass) {
    return kite::App::shared() && kite::App::shared()->isLaunched() ? JNI_TRUE : JNI_FALSE;
}

// Makes the record when there is none yet: ask only once the game has launched.
JNIEXPORT jlong JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_gameRecord(JNIEnv*, jclass) {
    return address(QM_App::share());
}

JNIEXPORT jboolean JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_soundOn(JNIEnv*, jclass) {
    return QM_App::share()->soundOn ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_musicOn(JNIEnv*, jclass) {
    return QM_App::share()->musicOn ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_runningScene(JNIEnv*, jclass) {
    return address(kite::Director::shared().runningScene());
}

JNIEXPORT jstring JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_runningScreen(JNIEnv* env, jclass) {
    kite::Scene* scene = kite::Director::shared().runningScene();
    if (!scene || scene->children().empty()) return env->NewStringUTF("");
    return env->NewStringUTF(scene->children().front()->typeName());
}

JNIEXPORT jint JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_pendingMainThreadWork(JNIEnv*, jclass) {
    return static_cast<jint>(kite::MainThreadQueue::shared().pending());
}

JNIEXPORT jstring JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_contentRoot(JNIEnv* env, jclass) {
    return env->NewStringUTF(kite::Director::shared().files().root().c_str());
}

JNIEXPORT jboolean JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_callDoPay(JNIEnv*, jclass, jint pack) {
    kite::JavaSide* java = kite::javaSide();
    return java && java->doPay(pack) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_callKeyExit(JNIEnv*, jclass) {
    kite::JavaSide* java = kite::javaSide();
    return java && java->keyExit() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_onMainThread(JNIEnv*, jclass) {
    return kite::MainThreadQueue::shared().isMainThread() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_threadToken(JNIEnv*, jclass) {
    return threadToken();
}

JNIEXPORT void JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_observe(JNIEnv* env, jclass, jstring name) {
    const std::string note = text(env, name);
    Heard& h = heard()[note];
    kite::Director::shared().notifications().addObserver(listener(), note, [&h] {
        h.thread = threadToken();
        ++h.count;
    });
}

JNIEXPORT jint JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_heardCount(JNIEnv* env, jclass, jstring name) {
    auto it = heard().find(text(env, name));
    return it == heard().end() ? 0 : it->second.count.load();
}

JNIEXPORT jlong JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_heardOnThread(JNIEnv* env, jclass, jstring name) {
    auto it = heard().find(text(env, name));
    return it == heard().end() ? 0 : it->second.thread.load();
}

// Makes an EGL pbuffer context of the size current on the calling thread; "" or why not.
JNIEXPORT jstring JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_makeGlContext(JNIEnv* env, jclass, jint width,
                                                                           jint height) {
    std::string why;
    glContext() = nullptr;
    glContext() = kite::EglContext::create(width, height, why);
    return env->NewStringUTF(glContext() ? "" : why.c_str());
}

// The context is destroyed and a new one made current, as when a phone's app comes back.
JNIEXPORT jstring JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_recreateGlContext(JNIEnv* env, jclass) {
    std::string why = glContext() ? "" : "no context to lose";
    if (glContext() && !glContext()->recreate(why) && why.empty()) why = "the new context failed";
    return env->NewStringUTF(why.c_str());
}

JNIEXPORT jint JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_glError(JNIEnv*, jclass) {
    return static_cast<jint>(glGetError());
}

// The surface's pixels as 0xRRGGBB, rows from the top.
JNIEXPORT jintArray JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_readPixels(JNIEnv* env, jclass, jint width,
                                                                          jint height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<jint> rgb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgba.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            rgb[static_cast<size_t>(y) * width + x] = (p[0] << 16) | (p[1] << 8) | p[2];
        }
    jintArray out = env->NewIntArray(static_cast<jsize>(rgb.size()));
    if (out) env->SetIntArrayRegion(out, 0, static_cast<jsize>(rgb.size()), rgb.data());
    return out;
}

// The daily dialog's collect button in the world (design points, origin bottom left), as the
// tree dump gives it: {x, y, width, height}, or null when no dialog is open.
JNIEXPORT jfloatArray JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_collectButton(JNIEnv* env, jclass) {
    kite::Node* dialog = findScreen(kite::Director::shared().runningScene(), "QM_Eday");
    kite::Node* button = dialog ? dialog->childByTag(QM_Eday::kCollectTag) : nullptr;
    if (!button) return nullptr;
    const kite::Size size = button->contentSize();
    const kite::Rect world = button->nodeToWorld().apply(kite::Rect{0, 0, size.width, size.height});
    const jfloat box[4] = {world.origin.x, world.origin.y, world.size.width, world.size.height};
    jfloatArray out = env->NewFloatArray(4);
    if (out) env->SetFloatArrayRegion(out, 0, 4, box);
    return out;
}

// Opens the gold shop over the running screen, as the character screen does.
JNIEXPORT jboolean JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_openGoldShop(JNIEnv*, jclass) {
    kite::Scene* scene = kite::Director::shared().runningScene();
    if (!scene || scene->children().empty()) return JNI_FALSE;
    QM_Gold* shop = QM_Gold::createNode();
    if (!shop) return JNI_FALSE;
    scene->children().front()->addChild(shop, dialog_z::kDialog);
    openShop() = shop;
    return JNI_TRUE;
}

// The middle of the open shop's button, in the surface's pixels (origin top left), where a finger
// would press it; null when there is no such button.
JNIEXPORT jfloatArray JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_goldShopButton(JNIEnv* env, jclass,
                                                                                jint tag) {
    kite::Node* button = openShop() ? openShop()->childByTag(tag) : nullptr;
    if (!button) return nullptr;
    const kite::Director& d = kite::Director::shared();
    const kite::Size size = button->contentSize();
    const kite::Vec2 point = button->convertToWorld({size.width / 2, size.height / 2});
    const kite::Rect vp = d.viewport();
    const float scale = vp.size.width / d.designSize().width;
    const jfloat pixel[2] = {vp.origin.x + point.x * scale,
                             vp.origin.y + (d.designSize().height - point.y) * scale};
    jfloatArray out = env->NewFloatArray(2);
    if (out) env->SetFloatArrayRegion(out, 0, 2, pixel);
    return out;
}

JNIEXPORT jint JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_gold(JNIEnv*, jclass) {
    return QM_App::share()->gold;
}

// What the save store holds under the key (0 when there is no store).
JNIEXPORT jint JNICALL Java_com_wyrmwing_jvmtest_JvmProbe_savedInt(JNIEnv* env, jclass, jstring key) {
    kite::KeyValueStore* store = kite::Director::shared().store();
    return store ? store->getInt(text(env, key)) : 0;
}

}  // extern "C"
