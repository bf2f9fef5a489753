/*
 * Runs the dialogue box: it opens a set, types its lines one by one and closes after the last.
 * openDbox() starts writenextline(), which types the line at curtextno, then advances that index
 * and shows the next button. nextline() types the following line or, past the end, starts
 * closeDbox(), which moves curDialogueSet on to the next set. The routines overlap in time, so
 * each typing run remembers the value of typing_ it began with and gives up once that has changed.
 */
#include "story/dialoguesystem.h"

#include "data/Language.h"
#include "data/SaveKeys.h"
#include "engine/anim/Animator.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/reflect/LoadContext.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"
#include "story/chapter1end.h"

namespace gloam {

namespace {
constexpr float kBoxAnimation = 0.5f;  // s of game time for the open and close animations
constexpr float kTypingStep = 0.04f;   // s of real time between two typing steps
}  // namespace

// --- Text by UTF-16 code units

int dialoguesystem::utf16Length(std::string_view utf8) {
    // Code points from 0x10000 up take a surrogate pair in UTF-16 and count as two: the letter a
    // followed by U+1F600 gives 3.
    int units = 0;
    forEachCodePointSpan(utf8, [&](unsigned cp, size_t, size_t) { units += cp >= 0x10000 ? 2 : 1; });
    return units;
}

// Cuts on whole code points only, so the result is valid UTF-8 whenever the input is. For the
// letter a followed by U+1F600, 2 units give just the a, because the pair needs two and one is
// left; 3 units give all 5 bytes.
std::string_view dialoguesystem::utf16Prefix(std::string_view utf8, int units) {
    size_t bytes = 0;
    int taken = 0;
    bool full = false;
    forEachCodePointSpan(utf8, [&](unsigned cp, size_t offset, size_t length) {
        const int need = cp >= 0x10000 ? 2 : 1;
        if (full || taken + need > units) {
            // Once a code point does not fit, the later ones are refused too; otherwise a narrow
            // character after a wide one would still extend the prefix over both.
            full = true;
            return;
        }
        taken += need;
        bytes = offset + length;
    });
    return utf8.substr(0, bytes);
}

// --- Scene data

std::string dialoguesystem::where(int set) const {
    return "scene \"" + world().scenes().activeSceneName() + "\": " + node().path() +
           ":dialoguesystem: dialogue set " + std::to_string(set);
}

// Stops the load on a set without lines or a speaker outside either array. writenextline() relies
// on this when it indexes names without a range check of its own.
void dialoguesystem::checkData() const {
    for (size_t s = 0; s < sceneDialogues.size(); ++s) {
        const auto& lines = sceneDialogues[s].Batch;
        if (lines.empty()) throw LoadError(where(static_cast<int>(s)) + " has no lines");
        for (size_t l = 0; l < lines.size(); ++l) {
            const int32_t who = lines[l].nameIndex;
            if (who < 0 || static_cast<size_t>(who) >= names.size() ||
                static_cast<size_t>(who) >= charPics.size())
                throw LoadError(where(static_cast<int>(s)) + ", line " + std::to_string(l) + ": nameIndex " +
                                std::to_string(who) + " is outside names (" + std::to_string(names.size()) +
                                ") or charPics (" + std::to_string(charPics.size()) + ")");
        }
    }
}

// --- The box

void dialoguesystem::start() {
    checkData();
    // update() compares key presses with this copy and does not go back to the store.
    temp = saveStore().load<gamepadsetting>(SaveKeys::Gamepad);
    if (dialoguebox) {
        dbanm = dialoguebox->getComponent<Animator>();
        ads = dialoguebox->getComponent<AudioSource>();
    }
}

void dialoguesystem::update() {
    const Input& in = world().input();
    // The button must be showing, so the action key does nothing while a line is being typed. The
    // return keeps a back key pressed in the same frame from skipping as well.
    if (nextbutton && nextbutton->activeSelf() && in.getKeyDown(temp.action)) {
        nextline();
        return;
    }
    // The back keys skip. The skip button itself stays out of the keyboard's reach: a player pressing Return
    // to hurry a line along must never land on it and lose the rest of the dialogue.
    const int padBack = KeyCode::joystickButton(1);
    // When the action is bound to the same pad button as back, that button only advances; without
    // the comparison, pressing it during typing would skip the dialogue.
    if (open_ && (in.getKeyDown(KeyCode::Escape) || (padBack != temp.action && in.getKeyDown(padBack))))
        skip();
}

void dialoguesystem::openDbox() {
    if (curDialogueSet < 0 || static_cast<size_t>(curDialogueSet) >= sceneDialogues.size()) {
        logError(where(curDialogueSet) + " is opened, but the scene has " +
                 std::to_string(sceneDialogues.size()) + " sets; the box stays closed");
        return;
    }
    const DialogueSet& set = sceneDialogues[static_cast<size_t>(curDialogueSet)];
    if (set.Batch.empty()) {
        logError(where(curDialogueSet) + " has no lines; the box stays closed");
        return;
    }
    // Ends any typing run left over from an earlier opening before the new one takes its number.
    ++typing_;
    open_ = true;
    curtextno = 0;
    if (dialoguebox) dialoguebox->setActive(true);
    // The first speaker's portrait is set now, while name and text stay empty until the opening
    // animation is over, so the box does not open with the previous speaker's picture.
    showPortrait(set.Batch.front());
    if (Name) Name->text.clear();
    if (Content) Content->text.clear();
    if (nextbutton) nextbutton->setActive(false);
    if (dbanm) dbanm->play("open");
    startRoutine(writenextline(false));
}

void dialoguesystem::nextline() {
    if (!open_) return;
    playOnce(btnsound);
    // A direct call while a line is still typed (the next button is hidden then) restarts that line instead
    // of typing it twice over.
    ++typing_;
    const auto* lines = currentLines();
    // curtextno already points past the line just typed. In a set of three lines it is 3 after the
    // last one, which fails the test and closes the box.
    if (lines && curtextno >= 0 && static_cast<size_t>(curtextno) < lines->size())
        startRoutine(writenextline(true));
    else
        startRoutine(closeDbox());
}

void dialoguesystem::skip() {
    if (!open_) return;
    const auto* lines = currentLines();
    // Moving the index past the last line makes nextline() take its closing branch, so a skip ends
    // in the same way as a dialogue read to its end.
    curtextno = lines ? static_cast<int32_t>(lines->size()) : 0;
    nextline();
}

// imm leaves out the wait for the opening animation; it is true for lines that follow in a box
// already open.
Routine dialoguesystem::writenextline(bool imm) {
    const uint64_t run = typing_;
    if (nextbutton) nextbutton->setActive(false);
    if (Content) Content->text.clear();
    if (!imm) {
        co_await seconds(kBoxAnimation);
        // Another call may have taken over during the wait, and the newer run now owns the box.
        if (run != typing_) co_return;
    }
    const auto* lines = currentLines();
    if (!lines || curtextno < 0 || static_cast<size_t>(curtextno) >= lines->size()) co_return;
    const DialogueBatch& line = (*lines)[static_cast<size_t>(curtextno)];
    showPortrait(line);

    std::string text;
    const std::string language = preferences().getString(PrefKeys::Language);
    // With a language value that is none of the ten, text stays empty and the name is left as it
    // was. The loop below then makes a single empty step and the next button still appears, so the
    // dialogue can go on.
    if (const std::string* t = line.textFor(language)) {
        text = *t;
        if (Name) Name->text = *Language::textFor(names[static_cast<size_t>(line.nameIndex)], language);
    }
    logEvent("dialogue", std::to_string(curDialogueSet) + " " + std::to_string(curtextno));

    const int len = utf16Length(text);
    // Both ends are included, so the first step shows nothing and the last the whole line. A line
    // of 20 units takes 21 steps, about 0.84 s. Within a surrogate pair one step leaves the text
    // unchanged.
    for (int t = 0; t <= len; ++t) {
        if (Content) Content->text.assign(utf16Prefix(text, t));
        playOnce(txtsound);
        co_await realSeconds(kTypingStep);
        if (run != typing_) co_return;
    }
    // Advances only after the full line is out, so a run cut short leaves the index where it was
    // and the next run starts the same line again.
    ++curtextno;
    if (nextbutton) nextbutton->setActive(true);
}

Routine dialoguesystem::closeDbox() {
    // Cleared before the wait, so that nextline() and skip() are ignored while the closing
    // animation plays.
    open_ = false;
    ++typing_;
    if (nextbutton) nextbutton->setActive(false);
    if (dbanm) dbanm->play("close");
    co_await seconds(kBoxAnimation);
    if (dialoguebox) dialoguebox->setActive(false);
    if (othercanvas) othercanvas->setActive(true);
    // Moves on only after the wait, and before the choice is shown, so a box opened again by an
    // answer plays the following set.
    ++curDialogueSet;
    if (choices && choice) {
        choice->setActive(true);
        // The search goes from the panel up through its parents; without a chapter1end there, the
        // main canvas stays as it is.
        if (auto* end = choice->getComponentInParent<chapter1end>()) end->dican(false);
    }
}

// Null once curDialogueSet has passed the last set, as it does when that set closes; callers have
// to test for it.
const std::vector<DialogueBatch>* dialoguesystem::currentLines() const {
    if (curDialogueSet < 0 || static_cast<size_t>(curDialogueSet) >= sceneDialogues.size()) return nullptr;
    return &sceneDialogues[static_cast<size_t>(curDialogueSet)].Batch;
}

void dialoguesystem::showPortrait(const DialogueBatch& line) {
    // An index outside charPics leaves the current picture in place.
    if (!chrpicslot || line.nameIndex < 0 || static_cast<size_t>(line.nameIndex) >= charPics.size()) return;
    chrpicslot->texture = charPics[static_cast<size_t>(line.nameIndex)];
}

void dialoguesystem::playOnce(const std::shared_ptr<AudioClip>& clip) {
    if (ads && clip) ads->playOneShot(clip);
}

// open_ and typing_ are not listed, so they are out of reach for code that finds members by these
// names.
void dialoguesystem::reflect(Reflector<dialoguesystem>& r) {
    r.field("choices", &dialoguesystem::choices)
        .field("choice", &dialoguesystem::choice)
        .field("sceneDialogues", &dialoguesystem::sceneDialogues)
        .field("curDialogueSet", &dialoguesystem::curDialogueSet)
        .field("dialoguebox", &dialoguesystem::dialoguebox)
        .field("nextbutton", &dialoguesystem::nextbutton)
        .field("names", &dialoguesystem::names)
        .field("charPics", &dialoguesystem::charPics)
        .field("chrpicslot", &dialoguesystem::chrpicslot)
        .field("Content", &dialoguesystem::Content)
        .field("Name", &dialoguesystem::Name)
        .field("txtsound", &dialoguesystem::txtsound)
        .field("btnsound", &dialoguesystem::btnsound)
        .field("othercanvas", &dialoguesystem::othercanvas)
        .state("curtextno", &dialoguesystem::curtextno)
        .state("dbanm", &dialoguesystem::dbanm)
        .state("ads", &dialoguesystem::ads)
        .state("temp", &dialoguesystem::temp)
        .method("openDbox", &dialoguesystem::openDbox)
        .method("nextline", &dialoguesystem::nextline)
        .method("skip", &dialoguesystem::skip);
}

}  // namespace gloam
