// Saved progress: one store key per field or array entry, written the moment it changes. The
// fields, their keys and the values a load accepts come from SAVED_FIELDS.
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/Refuse.h"

namespace saved {

// The format comes from the field table and takes the index as its one argument. A key longer than
// 63 characters would be cut short, and two entries could then share one key.
std::string keyOf(const char* format, int index) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, index);
    return buffer;
}

// A single field's key is used as it stands; only an array's key goes through the format, giving
// each entry a key of its own.
std::string keyOf(const SavedField& field, int index) {
    return field.count > 1 ? keyOf(field.key, index) : field.key;
}

// The value is still 64 bits wide here, so a number too large for an int is refused by the range
// check before read() narrows it. Both ends of the range are accepted.
bool takes(const SavedField& field, kite::KeyValueStore::Type type, std::int64_t value) {
    if (type == kite::KeyValueStore::Type::kString) return false;
    if (field.type == Type::kBool) return value == 0 || value == 1;
    return value >= field.range.low && value <= field.range.high;
}

// Judges a stored row by its key alone. A key that no field in the table owns is kept, since there
// is no rule to refuse it by; an owned key must hold a value its field takes. The map is built
// once, on the first call.
bool keepsRow(const std::string& key, kite::KeyValueStore::Type type, std::int64_t value) {
    static const std::map<std::string, const SavedField*> fieldOfKey = [] {
        std::map<std::string, const SavedField*> keys;
        for (const SavedField& field : SAVED_FIELDS)
            for (int i = 0; i < field.count; ++i) keys.emplace(keyOf(field, i), &field);
        return keys;
    }();
    const auto it = fieldOfKey.find(key);
    return it == fieldOfKey.end() || takes(*it->second, type, value);
}

}  // namespace saved

namespace {

// Null when no store is open, so callers check the result. The warning is given once a run,
// however many saves are attempted.
kite::KeyValueStore* store() {
    kite::KeyValueStore* s = kite::Director::shared().store();
    if (!s) {
        static bool told = false;
        if (!told) kite::warn("save store is not open: progress is not kept");
        told = true;
    }
    return s;
}

// Exactly one of the two pointers in the Ref is used, the flag when it is set. Nothing is flushed
// here: saveField() flushes after it, and initGame() leaves that to its batch.
void write(kite::KeyValueStore& s, const saved::SavedField& field, int index, QM_App& app) {
    const saved::Ref ref = field.at(app, index);
    const std::string key = saved::keyOf(field, index);
    if (ref.flag)
        s.setBool(key, *ref.flag);
    else
        s.setInt(key, *ref.number);
}

// The stored value of one entry as the field can use it; a value the field cannot take is reported
// and the entry keeps what the record holds (its default: the load runs on a fresh record).
void read(const kite::KeyValueStore& s, const saved::SavedField& field, int index, QM_App& app) {
    const saved::Ref ref = field.at(app, index);
    const std::string key = saved::keyOf(field, index);
    const auto type = s.typeOf(key);
    const std::int64_t value = s.getInt64(key);  // a missing key reads as 0
    // A missing key has no type and is judged as the integer 0. A missing flag therefore loads as
    // false, and a missing number as 0 if its range admits 0; with a range starting at 1 it is
    // refused, and the entry keeps its default with a warning.
    if (saved::takes(field, type.value_or(kite::KeyValueStore::Type::kInt), value)) {
        if (ref.flag)
            *ref.flag = value == 1;
        else
            *ref.number = static_cast<int>(value);
    } else if (type == kite::KeyValueStore::Type::kString) {
        kite::warn("save: %s holds the text \"%s\", not a %s; keeping %d", key.c_str(),
                   s.getString(key).c_str(), ref.flag ? "flag" : "number",
                   ref.flag ? *ref.flag : *ref.number);
    } else if (ref.flag) {
        kite::warn("save: %s = %" PRId64 " is not a flag; keeping %d", key.c_str(), value, *ref.flag);
    } else if (!type) {
        kite::warn("save: %s is missing; keeping %d", key.c_str(), *ref.number);
    } else {
        kite::warn("save: %s = %" PRId64 " is out of range %d-%d; keeping %d", key.c_str(), value,
                   field.range.low, field.range.high, *ref.number);
    }
}

}  // namespace

// Asks the Director directly instead of store(), so merely asking does not use up the one warning
// about a store that is not open.
bool QM_App::keepsProgress() const {
    const kite::KeyValueStore* s = kite::Director::shared().store();
    return s && s->keeping() == kite::KeyValueStore::Keeping::kKept;
}

QM_App::SaveBatch::SaveBatch() : kite::KeyValueStore::Batch(store()) {}

// An index outside the field's count is refused before anything is written. With no store the new
// value lives on in the record only.
void QM_App::saveField(saved::Field id, int index) {
    const saved::SavedField& field = saved::of(id);
    if (refuseIndex(index, static_cast<std::size_t>(field.count), "QM_App::saveField")) return;
    if (auto* s = store()) {
        write(*s, field, index, *this);
        s->flush();
    }
}

void QM_App::saveGameData_int(const char* k, int value) {
    if (auto* s = store()) {
        s->setInt(k, value);
        s->flush();
    }
}

void QM_App::saveGameData_bool(const char* k, bool value) {
    if (auto* s = store()) {
        s->setBool(k, value);
        s->flush();
    }
}

int QM_App::loadGameData_int(const char* k) {
    auto* s = store();
    return s ? s->getInt(k) : 0;
}

bool QM_App::loadGameData_bool(const char* k) {
    auto* s = store();
    return s ? s->getBool(k) : false;
}

// Needs the marker and the first entry of every first-start field. The marker alone is not enough,
// because loading such a save would read the absent entries as 0 where their ranges allow it.
bool QM_App::isHaveSaveFile() {
    const kite::KeyValueStore* s = store();
    if (!s || !s->getBool(saved::kMarker)) return false;
    for (saved::Field id : saved::FIRST_START_FIELDS) {
        const std::string key = saved::keyOf(saved::of(id), 0);
        if (!s->has(key)) {
            kite::log(
                "save: the save is marked but has no %s (its first start was cut short); starting afresh",
                key.c_str());
            return false;
        }
    }
    return true;
}

// Steps through the enum by number, so the fields from leftPetHave to rightPetExp must stay next
// to each other in saved::Field. One inserted between them would be saved here too.
void QM_App::saveSelPet() {
    SaveBatch batch;
    for (auto id = saved::Field::leftPetHave; id <= saved::Field::rightPetExp;
         id = static_cast<saved::Field>(static_cast<int>(id) + 1))
        saveField(id);
}

// A code that matches no field saves nothing.
void QM_App::saveInfoData(int code) {
    if (const saved::SavedField* field = saved::byCode(code)) saveField(field->id);
}

void QM_App::initGame() {
    kite::KeyValueStore* s = store();
    if (!s) return;
    // The defaults and the marker are committed together, so a first start cut short leaves
    // neither, and the next run starts afresh.
    SaveBatch batch;
    for (const saved::SavedField& field : saved::SAVED_FIELDS) {
        if (!field.initAndLoad) continue;
        for (int i = 0; i < field.count; ++i) write(*s, field, i, *this);
    }
    s->setBool(saved::kMarker, true);
}

void QM_App::loadField(saved::Field id) {
    const saved::SavedField& field = saved::of(id);
    if (const kite::KeyValueStore* s = store())
        for (int i = 0; i < field.count; ++i) read(*s, field, i, *this);
}

// Appends one entry per pet to each list, so the lists must be empty and petCount already loaded.
// The numbers are kept as text.
void QM_App::loadPetLists() {
    const kite::KeyValueStore* s = store();
    if (!s) return;
    for (int i = 0; i < petCount; ++i)
        for (const saved::PetList& pets : saved::PET_LISTS)
            (this->*pets.list).push_back(std::to_string(s->getInt(saved::keyOf(pets.key, i))));
}

// Runs while the record is made, before any save exists on a first start: no store, or a switch never
// touched, leaves the Java side's preference.
void QM_App::loadSoundSwitches() {
    const kite::KeyValueStore* s = kite::Director::shared().store();
    if (!s) return;
    // The has() check matters: read() takes a missing flag as 0, which would switch off sound on a
    // first start instead of leaving the device's preference.
    for (saved::Field id : {saved::Field::musicOn, saved::Field::soundOn})
        if (s->has(saved::keyOf(saved::of(id), 0))) loadField(id);
}

// An entry whose stored value is refused keeps what the record holds, unsaved or not. The pet
// lists are not read again, even when petCount is among the fields.
void QM_App::reloadFields(std::span<const saved::Field> fields) {
    for (saved::Field id : fields) loadField(id);
}

void QM_App::loadGame() {
    for (saved::Field id : saved::LOAD_ORDER) {
        loadField(id);
        // The lists are as long as petCount says, so they can be read only once that field is in.
        if (id == saved::Field::petCount) loadPetLists();
    }
}
