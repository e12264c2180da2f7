#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace pf {

namespace {

// The ticker also wakes this much before an end or a start, so that a clock moved exactly to it
// finds it reached (wall-clock seconds since 1970 keep only about a quarter of a microsecond).
constexpr double kWakeEarly = 1e-6;
// Time within this of an end counts as the end.
constexpr double kTimeEpsilon = 2e-6;

// What an animation moves. A view without a transform moves by its frame, so that the frame ends
// exactly as set; under a transform the centre and the size of the bounds move instead.
enum class Property { Frame, Center, BoundsSize, BoundsOrigin, Transform, Alpha, BackgroundColor };

// The animatable model of a view.
struct Values {
    Rect frame;
    Rect bounds;
    Point center;
    AffineTransform transform;
    double alpha = 1;
    Color backgroundColor;
};

Values read(const View& v) {
    return {v.frame(), v.bounds(), v.center(), v.transform(), v.alpha(), v.backgroundColor()};
}

bool same(Property p, const Values& x, const Values& y) {
    switch (p) {
        case Property::Frame:
            return x.frame == y.frame;
        case Property::Center:
            return x.center == y.center;
        case Property::BoundsSize:
            return x.bounds.size == y.bounds.size;
        case Property::BoundsOrigin:
            return x.bounds.origin == y.bounds.origin;
        case Property::Transform:
            return x.transform == y.transform;
        case Property::Alpha:
            return x.alpha == y.alpha;
        case Property::BackgroundColor:
            return x.backgroundColor == y.backgroundColor;
    }
    return true;
}

// Whether the view still shows one property as the values hold it, and the values taking what it
// shows now: a tick reads only what it moves (a table of fading labels runs hundreds of tracks).
bool shows(Property p, const View& v, const Values& x) {
    switch (p) {
        case Property::Frame:
            return v.frame() == x.frame;
        case Property::Center:
            return v.center() == x.center;
        case Property::BoundsSize:
            return v.bounds().size == x.bounds.size;
        case Property::BoundsOrigin:
            return v.bounds().origin == x.bounds.origin;
        case Property::Transform:
            return v.transform() == x.transform;
        case Property::Alpha:
            return v.alpha() == x.alpha;
        case Property::BackgroundColor:
            return v.backgroundColor() == x.backgroundColor;
    }
    return true;
}

void take(Property p, const View& v, Values& x) {
    switch (p) {
        case Property::Frame:
        case Property::Center:
        case Property::BoundsSize:
        case Property::BoundsOrigin:
            // A move of one changes the others.
            x.frame = v.frame();
            x.center = v.center();
            x.bounds = v.bounds();
            break;
        case Property::Transform:
            x.transform = v.transform();
            x.frame = v.frame();
            break;
        case Property::Alpha:
            x.alpha = v.alpha();
            break;
        case Property::BackgroundColor:
            x.backgroundColor = v.backgroundColor();
            break;
    }
}

// The properties that changed between two readings of a view.
std::vector<Property> changed(const Values& before, const Values& after) {
    std::vector<Property> out;
    if (before.transform.isIdentity() && after.transform.isIdentity()) {
        if (!same(Property::Frame, before, after)) out.push_back(Property::Frame);
    } else {
        if (!same(Property::Center, before, after)) out.push_back(Property::Center);
        if (!same(Property::BoundsSize, before, after)) out.push_back(Property::BoundsSize);
    }
    for (Property p : {Property::BoundsOrigin, Property::Transform, Property::Alpha,
                       Property::BackgroundColor}) {
        if (!same(p, before, after)) out.push_back(p);
    }
    return out;
}

// Two animations cannot both move these at once: the later one takes over.
bool overlaps(Property a, Property b) {
    if (a == b) return true;
    auto geometric = [](Property p) { return p == Property::Center || p == Property::BoundsSize; };
    return (a == Property::Frame && geometric(b)) || (b == Property::Frame && geometric(a));
}

void apply(Property p, View& v, const Values& values) {
    switch (p) {
        case Property::Frame:
            v.setFrame(values.frame);
            break;
        case Property::Center:
            v.setCenter(values.center);
            break;
        case Property::BoundsSize:
            v.setBounds({v.bounds().origin, values.bounds.size});
            break;
        case Property::BoundsOrigin:
            v.setBounds({values.bounds.origin, v.bounds().size});
            break;
        case Property::Transform:
            v.setTransform(values.transform);
            break;
        case Property::Alpha:
            v.setAlpha(values.alpha);
            break;
        case Property::BackgroundColor:
            v.setBackgroundColor(values.backgroundColor);
            break;
    }
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

Values between(Property p, const Values& from, const Values& to, double t) {
    Values out = to;
    switch (p) {
        case Property::Frame:
            out.frame = {mix(from.frame.x(), to.frame.x(), t), mix(from.frame.y(), to.frame.y(), t),
                         mix(from.frame.width(), to.frame.width(), t),
                         mix(from.frame.height(), to.frame.height(), t)};
            break;
        case Property::BoundsSize:
            out.bounds.size = {mix(from.bounds.width(), to.bounds.width(), t),
                               mix(from.bounds.height(), to.bounds.height(), t)};
            break;
        case Property::BoundsOrigin:
            out.bounds.origin = {mix(from.bounds.x(), to.bounds.x(), t),
                                 mix(from.bounds.y(), to.bounds.y(), t)};
            break;
        case Property::Center:
            out.center = {mix(from.center.x, to.center.x, t), mix(from.center.y, to.center.y, t)};
            break;
        case Property::Transform:
            out.transform = Animation::interpolate(from.transform, to.transform, t);
            break;
        case Property::Alpha:
            out.alpha = mix(from.alpha, to.alpha, t);
            break;
        case Property::BackgroundColor: {
            const Color& a = from.backgroundColor;
            const Color& b = to.backgroundColor;
            // A pattern cannot be blended; it shows from the start.
            if (a.pattern || b.pattern) break;
            out.backgroundColor = Color::rgba(mix(a.red, b.red, t), mix(a.green, b.green, t),
                                              mix(a.blue, b.blue, t), mix(a.alpha, b.alpha, t));
            break;
        }
    }
    return out;
}

std::shared_ptr<View> owned(View& v) {
    return std::static_pointer_cast<View>(v.weak_from_this().lock());
}

struct Track {
    std::weak_ptr<View> view;
    const View* key = nullptr;
    Property property = Property::Alpha;
    Values from;
    Values to;
    Values last;  // what the animation last put there, to notice a change made by other code
};

struct Settings {
    std::string id;
    Value context;
    double duration = Animation::kDefaultDuration;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool fromCurrentState = true;
    bool hasDelegate = false;
    std::weak_ptr<Object> delegate;
    Animation::WillStart willStart;
    Animation::DidStop didStop;
    Animation::Completion completion;
};

struct Running {
    Settings settings;
    double start = 0;      // monotonic seconds, for the progress
    double startWall = 0;  // pf::now(), for the timer's dates
    bool started = false;
    bool finished = true;  // false once a property was taken over or removed
    bool ended = false;    // called back and out of the running, though maybe still listed
    std::vector<Track> tracks;
    double lastStep = -std::numeric_limits<double>::infinity();  // monotonic; none yet
    bool paced = false;  // steps only in the animator's paced ticks (see Animation.h)

    // Transitions.
    bool isTransition = false;
    std::weak_ptr<View> container;
    const View* containerKey = nullptr;
    TransitionType type = TransitionType::Fade;
    TransitionSubtype subtype = TransitionSubtype::None;
    std::shared_ptr<Image> oldLook;
    std::shared_ptr<Image> newLook;
    double progress = 0;

    // The views it is filed under in the animator: those its tracks moved, or its container.
    std::vector<const View*> keys;
};

// One open begin/commit block: its settings and the views' values at its start.
struct Block {
    Settings settings;
    std::vector<std::pair<std::weak_ptr<View>, Values>> before;
    std::unordered_map<const View*, size_t> index;

    void record(View& v) {
        if (index.contains(&v)) return;
        auto strong = owned(v);
        if (!strong) return;  // a view no shared_ptr owns cannot be followed over time
        index.emplace(&v, before.size());
        before.emplace_back(strong, read(v));
    }
};

struct Animator {
    std::vector<Block> blocks;
    // In the order they started. An animation that ends is marked and stays listed until the
    // list is compacted (at the end of a tick, or once the ended outnumber the rest), so that
    // ending one costs what that one costs, and a tick walks the list without copying it.
    std::vector<std::shared_ptr<Running>> running;
    size_t live = 0;  // those listed that have not ended
    // Ticks under way (a callback may run the loop, and the loop a tick): while one is, the list
    // only grows, so that the tick's place in it stays valid.
    int ticking = 0;
    // The running animations by the views they move, in the order they started, so that a view's
    // animations are found without going through every one that runs (a table of flashing
    // labels keeps hundreds running). An animation stays filed under a view until it ends, also
    // when that view's track was taken over or dropped before.
    std::unordered_map<const View*, std::vector<std::shared_ptr<Running>>> byView;
    std::shared_ptr<Timer> ticker;
    bool enabled = true;
    // Running transitions: while there are none, drawing a view asks nothing more.
    size_t transitions = 0;
    // Monotonic seconds of the last tick in which paced animations stepped.
    double lastPacedStep = -std::numeric_limits<double>::infinity();
};

Animator& animator() {
    static Animator a;
    return a;
}

void file(const std::shared_ptr<Running>& r) {
    auto add = [&](const View* key) {
        if (std::find(r->keys.begin(), r->keys.end(), key) != r->keys.end()) return;
        r->keys.push_back(key);
        animator().byView[key].push_back(r);
    };
    if (r->isTransition) add(r->containerKey);
    for (const auto& t : r->tracks) add(t.key);
}

void unfile(const std::shared_ptr<Running>& r) {
    auto& byView = animator().byView;
    for (const View* key : r->keys) {
        auto it = byView.find(key);
        if (it == byView.end()) continue;
        std::erase(it->second, r);
        if (it->second.empty()) byView.erase(it);
    }
    r->keys.clear();
}

// The running animations filed under the view, copied, since finishing one changes the files.
std::vector<std::shared_ptr<Running>> filedUnder(const View* key) {
    auto& byView = animator().byView;
    auto it = byView.find(key);
    return it == byView.end() ? std::vector<std::shared_ptr<Running>>{} : it->second;
}

void tick();

// The seconds to the next tick that has something to step: a frame, or the next paced step
// where every animation that runs is paced and has shown its first step.
double untilNextStep() {
    const auto& a = animator();
    for (const auto& r : a.running) {
        if (r->ended) continue;
        if (!r->paced || r->lastStep < 0) return Animation::kTickInterval;
    }
    // A quarter of a tick early, so that the tick finds the step due.
    const double paced = a.lastPacedStep + Animation::kPacedStepInterval -
                         Animation::kTickInterval / 4 - monotonicNow();
    return std::clamp(paced, Animation::kTickInterval, Animation::kPacedStepInterval);
}

// The next tick comes when something steps, or sooner where an animation starts or ends, so
// that a test moving the clock to the very end sees the end values and the callback.
void scheduleNextTick() {
    auto& a = animator();
    if (!a.ticker) return;
    double wallNow = now();
    double next = wallNow + untilNextStep();
    for (const auto& r : a.running) {
        if (r->ended) continue;
        double begins = r->startWall + r->settings.delay;
        double ends = begins + r->settings.duration;
        for (double at : {begins - kWakeEarly, ends - kWakeEarly}) {
            if (at > wallNow && at < next) next = at;
        }
    }
    a.ticker->setFireDate(next);
}

// A new animation, started: the ticker runs, and wakes no later than its start or its end.
// Every tick looks at all of them again; between ticks only the new one can bring the next
// tick forward.
void ensureTicker(const Running& r) {
    auto& a = animator();
    if (!a.ticker || !a.ticker->isValid()) {
        a.ticker = Timer::scheduledOn(RunLoop::main(), Animation::kTickInterval, true,
                                      [](Timer&) { tick(); });
        scheduleNextTick();
        return;
    }
    const double wallNow = now();
    const double planned = a.ticker->fireDate();
    // A tick further off than a frame was planned on another clock (a test's clock replaced):
    // plan it again from all that runs.
    if (!(planned <= wallNow + Animation::kTickInterval)) {
        scheduleNextTick();
        return;
    }
    double next = planned;
    const double begins = r.startWall + r.settings.delay;
    const double ends = begins + r.settings.duration;
    for (double at : {begins - kWakeEarly, ends - kWakeEarly}) {
        if (at > wallNow && at < next) next = at;
    }
    if (next != planned) a.ticker->setFireDate(next);
}

void stopTickerIfIdle() {
    auto& a = animator();
    if (a.live > 0 || !a.ticker) return;
    a.ticker->invalidate();
    a.ticker.reset();
}

void callBack(const Settings& s, bool finished) {
    bool delegateAlive = !s.hasDelegate || !s.delegate.expired();
    if (s.didStop && delegateAlive) s.didStop(s.id, finished, s.context);
    if (s.completion) s.completion(finished);
}

void callWillStart(Running& r) {
    if (r.started) return;
    r.started = true;
    const Settings& s = r.settings;
    bool delegateAlive = !s.hasDelegate || !s.delegate.expired();
    if (s.willStart && delegateAlive) s.willStart(s.id, s.context);
}

void markContainer(const Running& r) {
    if (auto c = r.container.lock()) c->setNeedsDisplay();
}

// Takes the ended animations out of the list, the others keeping their order; not while a tick
// walks it. They are released once the list is whole again, in case releasing one (its
// completion's captures) comes back to the animator.
void compact() {
    auto& a = animator();
    if (a.ticking > 0 || a.running.size() == a.live) return;
    auto& list = a.running;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->ended) continue;
        if (i != kept) std::swap(list[kept], list[i]);
        ++kept;
    }
    std::vector<std::shared_ptr<Running>> gone(
        std::make_move_iterator(list.begin() + static_cast<ptrdiff_t>(kept)),
        std::make_move_iterator(list.end()));
    list.resize(kept);
}

void addRunning(const std::shared_ptr<Running>& r) {
    animator().running.push_back(r);
    ++animator().live;
}

// Held by value: a callback may compact the list that held the last other reference.
void finish(std::shared_ptr<Running> r) {
    if (r->ended) return;  // already finished (a callback ended it again)
    auto& a = animator();
    r->ended = true;
    --a.live;
    if (a.running.size() > 2 * a.live) compact();
    unfile(r);
    if (r->isTransition) {
        --a.transitions;
        markContainer(*r);
    }
    stopTickerIfIdle();
    callWillStart(*r);
    callBack(r->settings, r->finished);
}

// The running track of a view's property, if any.
std::pair<std::shared_ptr<Running>, size_t> findTrack(const View* key, Property p) {
    auto& byView = animator().byView;
    auto filed = byView.find(key);
    if (filed == byView.end()) return {nullptr, 0};
    for (const auto& r : filed->second) {
        for (size_t i = 0; i < r->tracks.size(); ++i) {
            if (r->tracks[i].key == key && overlaps(r->tracks[i].property, p)) return {r, i};
        }
    }
    return {nullptr, 0};
}

void commit(Block block) {
    auto& a = animator();
    auto r = std::make_shared<Running>();
    r->settings = std::move(block.settings);
    const Settings& s = r->settings;
    std::vector<std::shared_ptr<Running>> overtaken;

    for (auto& [weak, before] : block.before) {
        auto view = weak.lock();
        if (!view) continue;
        Values now = read(*view);
        for (Property p : changed(before, now)) {
            Track t{weak, view.get(), p, before, now, now};
            while (true) {
                auto [other, i] = findTrack(view.get(), p);
                if (!other) break;
                if (!s.fromCurrentState) t.from = other->tracks[i].to;
                other->tracks.erase(other->tracks.begin() + static_cast<ptrdiff_t>(i));
                other->finished = false;
                if (std::find(overtaken.begin(), overtaken.end(), other) == overtaken.end()) {
                    overtaken.push_back(other);
                }
            }
            r->tracks.push_back(std::move(t));
        }
    }

    bool instant = !a.enabled || (s.duration <= 0 && s.delay <= 0) || r->tracks.empty();
    if (instant) {
        // The values stay as set; the callbacks come at the next pass of the loop, as they would
        // after an animation.
        RunLoop::main().post([r] {
            callWillStart(*r);
            callBack(r->settings, true);
        });
    } else {
        for (auto& t : r->tracks) {
            auto view = t.view.lock();
            apply(t.property, *view, t.from);
            t.last = read(*view);
        }
        r->start = monotonicNow();
        r->startWall = now();
        addRunning(r);
        file(r);
        ensureTicker(*r);
        if (s.delay <= 0) callWillStart(*r);
    }

    for (const auto& other : overtaken) {
        if (other->tracks.empty() && !other->isTransition) finish(other);
    }
}

// Whether a step of a view's place or size moves nothing by a whole pixel of the screen: such a
// step shows nothing the eye would miss, and is not taken (a slow roll draws a frame only when
// its lines have moved by a pixel, not at every tick).
bool underAPixel(Property p, const Values& shown, const Values& next, double pixel) {
    auto small = [pixel](double a, double b) { return std::abs(a - b) < pixel; };
    auto smallRect = [&](const Rect& a, const Rect& b) {
        return small(a.x(), b.x()) && small(a.y(), b.y()) && small(a.width(), b.width()) &&
               small(a.height(), b.height());
    };
    switch (p) {
        case Property::Frame:
            return smallRect(shown.frame, next.frame);
        case Property::Center:
            return small(shown.center.x, next.center.x) && small(shown.center.y, next.center.y);
        case Property::BoundsSize:
        case Property::BoundsOrigin:
            return smallRect(shown.bounds, next.bounds);
        case Property::Transform:
        case Property::Alpha:
        case Property::BackgroundColor:
            return false;
    }
    return false;
}

bool fades(Property p) {
    return p == Property::Alpha || p == Property::BackgroundColor;
}

// Whether a paced step is due at this time after the last: a paced step interval later, half a
// tick early being in time (ticks come a little late or early). A last step in the future was
// taken on another clock (a test's clock replaced).
bool pacedStepDue(double now, double last) {
    const double since = now - last;
    return since < 0 || since >= Animation::kPacedStepInterval - Animation::kTickInterval / 2;
}

// The tracks of an animation step together, and only when one of them shows a change: lines
// rolling by different distances move in the same frames, not each in frames of its own. A paced
// animation steps only in the animator's paced ticks, a paced step interval after its own last
// (its end always shows): prices flashing after a push start in the ticks of those already
// flashing. Whether it stepped paced, so that the tick counts as a paced one.
bool stepTracks(Running& r, double progress, double now, bool pacedDue) {
    // Checked before anything else: a table of flashing prices keeps hundreds of fades running,
    // and a tick between paced steps costs them nothing.
    if (r.paced && !pacedDue && progress < 1) return false;
    // Other code set a property meanwhile: its value stands.
    std::erase_if(r.tracks, [](const Track& t) {
        auto view = t.view.lock();
        return !view || !shows(t.property, *view, t.last);
    });
    r.paced = r.settings.duration > Animation::kAmbientDuration ||
              std::all_of(r.tracks.begin(), r.tracks.end(),
                          [](const Track& t) { return fades(t.property); });
    auto at = [&](const Track& t) {
        return progress >= 1 ? t.to : between(t.property, t.from, t.to, progress);
    };
    const double pixel = 1 / Screen::main().scale();
    const bool shown =
        progress >= 1 || std::any_of(r.tracks.begin(), r.tracks.end(), [&](const Track& t) {
            return !underAPixel(t.property, t.last, at(t), pixel);
        });
    if (!shown) return false;
    if (r.paced && progress < 1 && (!pacedDue || !pacedStepDue(now, r.lastStep))) return false;
    r.lastStep = now;
    for (Track& t : r.tracks) {
        auto view = t.view.lock();
        apply(t.property, *view, at(t));
        take(t.property, *view, t.last);
    }
    return r.paced;
}

void tick() {
    auto& a = animator();
    double now = monotonicNow();
    const bool pacedDue = pacedStepDue(now, a.lastPacedStep);
    bool pacedStepped = false;
    // Those started during the tick come after these and wait for the next one; those ended
    // during it (by a callback) are passed over. The list does not shrink while a tick runs, so
    // the object behind each place stays alive while it is stepped.
    ++a.ticking;
    const size_t count = a.running.size();
    for (size_t i = 0; i < count; ++i) {
        Running& r = *a.running[i];
        if (r.ended) continue;
        double elapsed = now - r.start - r.settings.delay;
        if (elapsed < -kTimeEpsilon) continue;
        callWillStart(r);
        bool done = elapsed >= r.settings.duration - kTimeEpsilon;
        double t = done ? 1 : std::clamp(elapsed / r.settings.duration, 0.0, 1.0);
        double progress = done ? 1 : Animation::curveValue(r.settings.curve, t);
        if (r.isTransition) {
            r.progress = progress;
            markContainer(r);
        } else if (stepTracks(r, progress, now, pacedDue) && pacedDue) {
            pacedStepped = true;
        }
        if (done) finish(a.running[i]);
    }
    --a.ticking;
    compact();
    if (pacedStepped) a.lastPacedStep = now;
    scheduleNextTick();
}

// What a view draws, as an image of its bounds: without its own alpha, shadow and transition,
// which apply where the look is drawn.
std::shared_ptr<Image> renderLook(View& v) {
    Size size = v.bounds().size;
    if (size.width <= 0 || size.height <= 0) return nullptr;
    double scale = Screen::main().scale();
    Bitmap bitmap(size, scale);
    {
        Graphics g(bitmap);
        g.translate(-v.bounds().x(), -v.bounds().y());
        v.renderLookInto(g);
    }
    // A copy of its own at the bitmap's scale, so the image outlives the bitmap's pixels.
    return bitmap.makeImage();
}

// Where the old and the new look stand at a progress of a transition, as offsets in the
// container's size (the new look's offset, then the old look's).
struct Offsets {
    Point newLook;
    Point oldLook;
};

Offsets offsetsAt(const Running& r, Size size, double p) {
    // The direction the content travels: from the right means moving left.
    Point dir{0, 0};
    switch (r.subtype) {
        case TransitionSubtype::FromRight:
        case TransitionSubtype::None:
            dir = {-1, 0};
            break;
        case TransitionSubtype::FromLeft:
            dir = {1, 0};
            break;
        case TransitionSubtype::FromTop:
            dir = {0, 1};
            break;
        case TransitionSubtype::FromBottom:
            dir = {0, -1};
            break;
    }
    Point enter{-dir.x * size.width * (1 - p), -dir.y * size.height * (1 - p)};
    Point leave{dir.x * size.width * p, dir.y * size.height * p};
    switch (r.type) {
        case TransitionType::MoveIn:
            return {enter, {}};
        case TransitionType::Push:
            return {enter, leave};
        case TransitionType::Reveal:
            return {{}, leave};
        case TransitionType::Fade:
            return {};
    }
    return {};
}

}  // namespace

// ---- The begin/commit form ----

void Animation::beginAnimations(std::string id, Value context) {
    PF_ASSERT_MAIN_THREAD();
    auto& a = animator();
    Block block;
    block.settings.id = std::move(id);
    block.settings.context = std::move(context);
    // Nothing is read here: every animatable setter reports viewWillChange() first, so a view is
    // recorded only when it changes, and a block costs nothing for the views it leaves alone.
    a.blocks.push_back(std::move(block));
}

namespace {
Settings* openSettings() {
    auto& blocks = animator().blocks;
    return blocks.empty() ? nullptr : &blocks.back().settings;
}
}  // namespace

void Animation::setAnimationDuration(double seconds) {
    if (auto* s = openSettings()) s->duration = seconds;
}

void Animation::setAnimationDelay(double seconds) {
    if (auto* s = openSettings()) s->delay = seconds;
}

void Animation::setAnimationCurve(AnimationCurve curve) {
    if (auto* s = openSettings()) s->curve = curve;
}

void Animation::setAnimationBeginsFromCurrentState(bool fromCurrent) {
    if (auto* s = openSettings()) s->fromCurrentState = fromCurrent;
}

void Animation::setAnimationDelegate(std::weak_ptr<Object> delegate) {
    if (auto* s = openSettings()) {
        s->hasDelegate = !delegate.expired();
        s->delegate = std::move(delegate);
    }
}

void Animation::setAnimationWillStartCallback(WillStart callback) {
    if (auto* s = openSettings()) s->willStart = std::move(callback);
}

void Animation::setAnimationDidStopCallback(DidStop callback) {
    if (auto* s = openSettings()) s->didStop = std::move(callback);
}

void Animation::commitAnimations() {
    PF_ASSERT_MAIN_THREAD();
    auto& blocks = animator().blocks;
    if (blocks.empty()) return;
    Block block = std::move(blocks.back());
    blocks.pop_back();
    commit(std::move(block));
}

void Animation::animate(double duration, const std::function<void()>& changes,
                        Completion completion, double delay, AnimationCurve curve) {
    beginAnimations();
    auto* s = openSettings();
    s->duration = duration;
    s->delay = delay;
    s->curve = curve;
    s->completion = std::move(completion);
    if (changes) changes();
    commitAnimations();
}

void Animation::beginTransaction() {
    beginAnimations();
}

void Animation::setTransactionDuration(double seconds) {
    setAnimationDuration(seconds);
}

void Animation::commitTransaction() {
    commitAnimations();
}

void Animation::setAnimationsEnabled(bool enabled) {
    animator().enabled = enabled;
}

bool Animation::areAnimationsEnabled() {
    return animator().enabled;
}

// ---- Transitions ----

void Animation::transition(View* container, TransitionType type, TransitionSubtype subtype,
                           double duration, Completion completion, AnimationCurve curve) {
    PF_ASSERT_MAIN_THREAD();
    if (!container) return;
    auto r = std::make_shared<Running>();
    r->isTransition = true;
    r->container = owned(*container);
    r->containerKey = container;
    r->type = type;
    r->subtype = subtype;
    r->settings.duration = duration;
    r->settings.curve = curve;
    r->settings.completion = std::move(completion);
    if (!animator().enabled || duration <= 0) {
        RunLoop::main().post([r] { callBack(r->settings, true); });
        return;
    }
    // A newer transition of the same container takes over from the one before.
    for (const auto& other : filedUnder(container)) {
        if (other->isTransition && other->containerKey == container) {
            other->finished = false;
            finish(other);
        }
    }
    r->oldLook = renderLook(*container);
    r->start = monotonicNow();
    r->startWall = now();
    r->started = true;
    addRunning(r);
    ++animator().transitions;
    file(r);
    ensureTicker(*r);
}

namespace {

// The transition running over the container's content, if any (the last begun).
std::shared_ptr<Running> transitionOf(const View& container) {
    if (animator().transitions == 0) return nullptr;
    auto filed = animator().byView.find(&container);
    if (filed == animator().byView.end()) return nullptr;
    std::shared_ptr<Running> r;
    for (const auto& candidate : filed->second) {
        // The address of a container gone may have been taken by a new view.
        if (candidate->isTransition && candidate->containerKey == &container &&
            candidate->container.lock().get() == &container) {
            r = candidate;
        }
    }
    return r;
}

}  // namespace

bool Animation::hasTransition(const View& container) {
    return transitionOf(container) != nullptr;
}

void Animation::drawTransition(Graphics& g, View& container) {
    const std::shared_ptr<Running> r = transitionOf(container);
    if (!r) return;
    // The new look is taken once the changes after the transition call have been made.
    if (!r->newLook && r->type != TransitionType::Fade && r->type != TransitionType::Reveal) {
        r->newLook = renderLook(container);
    }
    const Rect area = container.bounds();
    Offsets at = offsetsAt(*r, area.size, r->progress);
    g.saveGState();
    g.clipToRect(area);
    auto draw = [&](const std::shared_ptr<Image>& look, Point offset, double alpha) {
        if (!look) return;
        g.drawImage(*look, area.offsetBy(offset.x, offset.y), alpha);
    };
    switch (r->type) {
        case TransitionType::Fade:
            draw(r->oldLook, {}, 1 - r->progress);
            break;
        case TransitionType::Reveal:
            draw(r->oldLook, at.oldLook, 1);
            break;
        case TransitionType::MoveIn:
            draw(r->oldLook, {}, 1);
            draw(r->newLook, at.newLook, 1);
            break;
        case TransitionType::Push:
            // The live content underneath is covered by both looks while they travel.
            draw(r->oldLook, at.oldLook, 1);
            draw(r->newLook, at.newLook, 1);
            break;
    }
    g.restoreGState();
}

// ---- Views ----

void Animation::viewWillChange(View& view) {
    for (auto& block : animator().blocks) block.record(view);
}

bool Animation::isAnimating(const View& view) {
    auto& byView = animator().byView;
    auto filed = byView.find(&view);
    if (filed == byView.end()) return false;
    for (const auto& r : filed->second) {
        if (r->isTransition && r->containerKey == &view) return true;
        for (const auto& t : r->tracks) {
            if (t.key == &view) return true;
        }
    }
    return false;
}

size_t Animation::runningCount() {
    return animator().live;
}

void Animation::removeAllAnimations(View& view) {
    for (const auto& r : filedUnder(&view)) {
        bool touched = r->isTransition && r->containerKey == &view;
        std::erase_if(r->tracks, [&](const Track& t) {
            if (t.key != &view) return false;
            apply(t.property, view, t.to);
            touched = true;
            return true;
        });
        if (!touched) continue;
        r->finished = false;
        if (r->tracks.empty()) finish(r);
    }
}

void Animation::discardAll() {
    auto& a = animator();
    a.blocks.clear();
    // Marked, so that nothing still holding one steps it or calls back; a tick under way drops
    // them from the list when it ends.
    for (const auto& r : a.running) r->ended = true;
    a.live = 0;
    compact();
    a.byView.clear();
    a.transitions = 0;
    a.lastPacedStep = -std::numeric_limits<double>::infinity();
    stopTickerIfIdle();
}

// ---- Curves and transforms ----

namespace {
// A cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1): y at the x of t.
double bezier(double x1, double y1, double x2, double y2, double x) {
    auto at = [](double p1, double p2, double s) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = x;
    for (int i = 0; i < 60; ++i) {
        double v = at(x1, x2, s);
        if (std::fabs(v - x) < 1e-9) break;
        if (v < x) {
            lo = s;
        } else {
            hi = s;
        }
        s = (lo + hi) / 2;
    }
    return at(y1, y2, s);
}
}  // namespace

double Animation::curveValue(AnimationCurve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0 || t >= 1) return t;
    switch (curve) {
        case AnimationCurve::Linear:
            return t;
        case AnimationCurve::EaseIn:
            return bezier(0.42, 0, 1, 1, t);
        case AnimationCurve::EaseOut:
            return bezier(0, 0, 0.58, 1, t);
        case AnimationCurve::EaseInOut:
            return bezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

namespace {
struct Decomposed {
    double scaleX = 1, scaleY = 1, shear = 0, angle = 0, tx = 0, ty = 0;
};

// M = rotation(angle) · [scaleX shear; 0 scaleY], then the translation.
bool decompose(const AffineTransform& m, Decomposed& out) {
    double sx = std::hypot(m.a, m.b);
    if (sx < 1e-12) return false;
    out.scaleX = sx;
    out.angle = std::atan2(m.b, m.a);
    out.shear = (m.a * m.c + m.b * m.d) / sx;
    out.scaleY = (m.a * m.d - m.b * m.c) / sx;
    out.tx = m.tx;
    out.ty = m.ty;
    return true;
}

AffineTransform compose(const Decomposed& p) {
    double co = std::cos(p.angle), si = std::sin(p.angle);
    return {
        co * p.scaleX, si * p.scaleX, co * p.shear - si * p.scaleY, si * p.shear + co * p.scaleY,
        p.tx,          p.ty};
}
}  // namespace

AffineTransform Animation::interpolate(const AffineTransform& from, const AffineTransform& to,
                                       double t) {
    if (t <= 0) return from;
    if (t >= 1) return to;
    Decomposed f, e;
    if (!decompose(from, f) || !decompose(to, e)) {
        return {mix(from.a, to.a, t), mix(from.b, to.b, t),   mix(from.c, to.c, t),
                mix(from.d, to.d, t), mix(from.tx, to.tx, t), mix(from.ty, to.ty, t)};
    }
    // The shorter way round; half a turn goes the positive way.
    constexpr double pi = std::numbers::pi;
    double turn = e.angle - f.angle;
    while (turn > pi + 1e-12) turn -= 2 * pi;
    while (turn <= -pi + 1e-12) turn += 2 * pi;
    Decomposed m;
    m.scaleX = mix(f.scaleX, e.scaleX, t);
    m.scaleY = mix(f.scaleY, e.scaleY, t);
    m.shear = mix(f.shear, e.shear, t);
    m.angle = f.angle + turn * t;
    m.tx = mix(f.tx, e.tx, t);
    m.ty = mix(f.ty, e.ty, t);
    return compose(m);
}

}  // namespace pf
