/*
 * Shows the directory wrappers as a Qt item model through a tree of slots, whose addresses the
 * indexes carry. Bind ties a slot to a wrapper, recording it in slots_by_wrapper_ and subscribing
 * to its notifications; Unbind undoes both and has to run before a slot is freed. Fetching a level
 * and a wrapper's "Children" notification both lead to SyncChildren, which edits the shown rows
 * one at a time inside the matching begin/end calls. The row numbers stored in the slots must be
 * right before each end call, since views may then ask for indexes.
 */
#include "ViewModels/DirectoryTreeModel.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace tamsek {

// One shown item. Its address is what indexes carry, so it outlives the wrapper it shows.
struct DirectoryTreeModel::Slot {
  // Shared ownership keeps the wrapper alive while the slot shows it, even after its parent
  // wrapper has replaced its children.
  std::shared_ptr<DirectoryNodeViewModel> wrapper;
  // Null for a top item.
  Slot* parent = nullptr;
  // Its row among its siblings, kept current by every insertion, removal and move.
  int row = 0;
  // Held by pointer, so a slot keeps its address when the vector grows or is reordered.
  std::vector<std::unique_ptr<Slot>> children;
  // Whether `children` mirrors the wrapper's Children (a view fetched them).
  bool fetched = false;
  // The figures the view was last told of. A refresh announces every loaded wrapper's figures
  // whether they changed or not; only a real change becomes a dataChanged, which costs the view
  // a repaint and a row measurement.
  QString shown_total;
  bool shown_issues = false;
  // Kept so that the subscription, whose handler holds a bare pointer to this slot, can be ended
  // before the slot goes away.
  QMetaObject::Connection connection;
};

namespace {

using Property = DirectoryNodeViewModel::Property;

}  // namespace

// `from` is the first row whose position may have changed; the rows before it keep their numbers.
void DirectoryTreeModel::Renumber(std::vector<std::unique_ptr<Slot>>& list, size_t from) {
  for (size_t row = from; row < list.size(); ++row) list[row]->row = static_cast<int>(row);
}

DirectoryTreeModel::DirectoryTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

DirectoryTreeModel::~DirectoryTreeModel() {
  // Wrappers may be shared with other owners and outlive the model, so their subscriptions end
  // before the slots are destroyed.
  for (auto& root : roots_) Unbind(*root);
}

std::unique_ptr<DirectoryTreeModel::Slot> DirectoryTreeModel::MakeSlot(
    std::shared_ptr<DirectoryNodeViewModel> wrapper, Slot* parent) {
  // The row stays 0 until the caller has inserted the slot and called Renumber.
  auto slot = std::make_unique<Slot>();
  slot->parent = parent;
  Bind(*slot, std::move(wrapper));
  return slot;
}

void DirectoryTreeModel::Bind(Slot& slot, std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  // A slot being moved to another wrapper first drops the old subscription and map entry;
  // otherwise the old wrapper would still report into this slot. The entry is keyed by the old
  // pointer, so it goes before the assignment below.
  if (slot.wrapper) {
    QObject::disconnect(slot.connection);
    slots_by_wrapper_.erase(slot.wrapper.get());
  }
  slot.wrapper = std::move(wrapper);
  // These become the baseline that OnWrapperChanged compares later announcements with.
  slot.shown_total = slot.wrapper->TotalBytesFormatted();
  slot.shown_issues = slot.wrapper->HasIssues();
  slots_by_wrapper_[slot.wrapper.get()] = &slot;
  Slot* target = &slot;
  slot.connection =
      connect(slot.wrapper.get(), &ViewModelBase::PropertyChanged, this,
              [this, target](const QString& name) { OnWrapperChanged(target, name); });
}

void DirectoryTreeModel::Unbind(Slot& slot) {
  // The whole subtree is released, since freeing a slot frees its children too.
  for (auto& child : slot.children) Unbind(*child);
  QObject::disconnect(slot.connection);
  slots_by_wrapper_.erase(slot.wrapper.get());
}

void DirectoryTreeModel::SetRoots(const DirectoryNodeViewModelList& roots) {
  beginResetModel();
  // Old slots are unbound before clear() destroys them, and all of it happens inside the reset,
  // after which the view discards its old indexes.
  for (auto& root : roots_) Unbind(*root);
  roots_.clear();
  for (const auto& wrapper : roots) roots_.push_back(MakeSlot(wrapper, nullptr));
  Renumber(roots_, 0);
  endResetModel();
}

DirectoryTreeModel::Slot* DirectoryTreeModel::SlotOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Slot*>(index.internalPointer()) : nullptr;
}

QModelIndex DirectoryTreeModel::IndexOfSlot(const Slot* slot) const {
  // An invalid index stands for the invisible root, which is how parent() answers for top items.
  if (slot == nullptr) return {};
  return createIndex(slot->row, 0, const_cast<Slot*>(slot));
}

DirectoryNodeViewModel* DirectoryTreeModel::WrapperAt(const QModelIndex& index) const {
  Slot* slot = SlotOf(index);
  return slot ? slot->wrapper.get() : nullptr;
}

QModelIndex DirectoryTreeModel::IndexOf(const DirectoryNodeViewModel* wrapper) {
  if (wrapper == nullptr) return {};
  if (auto found = slots_by_wrapper_.find(wrapper); found != slots_by_wrapper_.end()) {
    return IndexOfSlot(found->second);
  }
  // Not shown yet: fetch the rows along the node's path from the top item down.
  std::vector<DirectoryNode*> chain;
  // The chain runs from the wanted node up to the topmost one, so back() is the node to look for
  // among the top items.
  for (DirectoryNode* node = &wrapper->Node(); node != nullptr; node = node->Parent()) {
    chain.push_back(node);
  }
  const auto top = std::find_if(roots_.begin(), roots_.end(), [&chain](const auto& root) {
    return &root->wrapper->Node() == chain.back();
  });
  if (top == roots_.end()) return {};
  Slot* slot = top->get();
  // Walks the chain backwards, from the top down, skipping the top node already matched.
  for (auto node = chain.rbegin() + 1; node != chain.rend(); ++node) {
    if (!slot->fetched) Fetch(*slot);
    const auto child = std::find_if(slot->children.begin(), slot->children.end(),
                                    [node](const auto& c) { return &c->wrapper->Node() == *node; });
    if (child == slot->children.end()) return {};
    slot = child->get();
  }
  // The row found may show the same node through a different wrapper, in which case the given one
  // is not part of the tree.
  return slot->wrapper.get() == wrapper ? IndexOfSlot(slot) : QModelIndex();
}

QModelIndex DirectoryTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const Slot* parent_slot = SlotOf(parent);
  const auto& list = parent_slot ? parent_slot->children : roots_;
  if (row >= static_cast<int>(list.size())) return {};
  return createIndex(row, 0, list[static_cast<size_t>(row)].get());
}

QModelIndex DirectoryTreeModel::parent(const QModelIndex& child) const {
  const Slot* slot = SlotOf(child);
  return slot ? IndexOfSlot(slot->parent) : QModelIndex();
}

int DirectoryTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention for tree models, only column 0 has children.
  if (parent.column() > 0) return 0;
  const Slot* slot = SlotOf(parent);
  return static_cast<int>(slot ? slot->children.size() : roots_.size());
}

int DirectoryTreeModel::columnCount(const QModelIndex& /*parent*/) const { return 1; }

bool DirectoryTreeModel::hasChildren(const QModelIndex& parent) const {
  if (parent.column() > 0) return false;
  const Slot* slot = SlotOf(parent);
  if (slot == nullptr) return !roots_.empty();
  // From the node: no wrappers are made to answer this.
  return slot->fetched ? !slot->children.empty() : !slot->wrapper->Node().Subdirectories().empty();
}

bool DirectoryTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Slot* slot = SlotOf(parent);
  // Once fetched, a slot never asks again; later changes reach it through the "Children"
  // notification.
  return slot != nullptr && !slot->fetched && !slot->wrapper->Node().Subdirectories().empty();
}

void DirectoryTreeModel::fetchMore(const QModelIndex& parent) {
  if (Slot* slot = SlotOf(parent); slot != nullptr && !slot->fetched) Fetch(*slot);
}

void DirectoryTreeModel::Fetch(Slot& slot) {
  // Set even if no children turn up, because OnWrapperChanged passes "Children" on to SyncChildren
  // only for fetched slots.
  slot.fetched = true;
  SyncChildren(slot);
}

void DirectoryTreeModel::SyncChildren(Slot& slot) {
  // A copy, because Refresh can invalidate the reference Children returns, and the row signals
  // below run code outside this model.
  const DirectoryNodeViewModelList wanted = slot.wrapper->Children();
  const QModelIndex parent = IndexOfSlot(&slot);
  auto& shown = slot.children;

  // Rows of directories that went away, from the bottom up.
  std::unordered_set<const DirectoryNode*> wanted_nodes;
  // Compared by node, not by wrapper: a rebuild gives the same directory a new wrapper.
  for (const auto& wrapper : wanted) wanted_nodes.insert(&wrapper->Node());
  // Going upwards, a removal shifts only rows that were already checked.
  for (int row = static_cast<int>(shown.size()) - 1; row >= 0; --row) {
    if (wanted_nodes.count(&shown[static_cast<size_t>(row)]->wrapper->Node()) != 0) continue;
    beginRemoveRows(parent, row, row);
    Unbind(*shown[static_cast<size_t>(row)]);
    shown.erase(shown.begin() + row);
    Renumber(shown, static_cast<size_t>(row));
    endRemoveRows();
  }

  // Then row by row: the shown row moves onto the new wrapper, or moves up from further down,
  // or a new row is inserted.
  for (size_t row = 0; row < wanted.size(); ++row) {
    const std::shared_ptr<DirectoryNodeViewModel>& wrapper = wanted[row];
    const DirectoryNode* node = &wrapper->Node();
    const auto found = std::find_if(shown.begin() + static_cast<std::ptrdiff_t>(row), shown.end(),
                                    [node](const auto& s) { return &s->wrapper->Node() == node; });
    const int at = static_cast<int>(row);
    if (found == shown.end()) {
      beginInsertRows(parent, at, at);
      shown.insert(shown.begin() + at, MakeSlot(wrapper, &slot));
      Renumber(shown, row);
      endInsertRows();
      continue;
    }
    const int from = static_cast<int>(found - shown.begin());
    if (from != at) {
      // `from` is greater than `at` here, so the destination lies outside the moved row, as
      // beginMoveRows requires.
      beginMoveRows(parent, from, from, parent, at);
      // Taken out of the vector first, so that erase drops an empty pointer and the slot keeps its
      // address.
      std::unique_ptr<Slot> moving = std::move(*found);
      shown.erase(found);
      shown.insert(shown.begin() + at, std::move(moving));
      Renumber(shown, row);
      endMoveRows();
    }
    Slot& kept = *shown[row];
    if (kept.wrapper != wrapper) {
      // The new wrapper takes over what the view shows of the old one.
      wrapper->SetIsExpanded(kept.wrapper->IsExpanded());
      // Comes after the expansion was copied, so that change is not reported through this slot;
      // the dataChanged below covers it.
      Bind(kept, wrapper);
      const QModelIndex index = createIndex(at, 0, &kept);
      // Sent without roles, which tells views that anything in the row may differ.
      Q_EMIT dataChanged(index, index);
      // The new wrapper has child wrappers of its own, so the shown level below must move onto
      // them as well. Levels that were never fetched are left alone.
      if (kept.fetched) SyncChildren(kept);
    }
  }
}

void DirectoryTreeModel::OnWrapperChanged(Slot* slot, const QString& property_name) {
  if (property_name == Property::kChildren) {
    // An unfetched slot can ignore this: Fetch reads the wrapper's children when the time comes.
    if (slot->fetched) SyncChildren(*slot);
    return;
  }
  // Stays -1 for names that no role shows, such as "State" or "ListRows", and nothing is emitted.
  int role = -1;
  if (property_name == Property::kTotalBytesFormatted) {
    QString total = slot->wrapper->TotalBytesFormatted();
    // Compares the formatted text, so a change in bytes that leaves the text the same causes no
    // repaint.
    if (total == slot->shown_total) return;
    slot->shown_total = std::move(total);
    role = TotalBytesFormattedRole;
  } else if (property_name == Property::kHasIssues) {
    const bool issues = slot->wrapper->HasIssues();
    if (issues == slot->shown_issues) return;
    slot->shown_issues = issues;
    role = HasIssuesRole;
  } else if (property_name == Property::kIsExpanded) {
    role = IsExpandedRole;
  }
  if (role < 0) return;
  const QModelIndex index = IndexOfSlot(slot);
  Q_EMIT dataChanged(index, index, {role});
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const {
  const Slot* slot = SlotOf(index);
  if (slot == nullptr) return {};
  const DirectoryNodeViewModel& wrapper = *slot->wrapper;
  switch (role) {
    case Qt::DisplayRole:
      return wrapper.DisplayName();
    case TotalBytesFormattedRole:
      return wrapper.TotalBytesFormatted();
    case HasIssuesRole:
      return wrapper.HasIssues();
    case IsExpandedRole:
      return wrapper.IsExpanded();
    default:
      return {};
  }
}

bool DirectoryTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  Slot* slot = SlotOf(index);
  if (slot == nullptr || role != IsExpandedRole) return false;
  // No dataChanged is sent from here: it follows from the wrapper's "IsExpanded" notification,
  // through OnWrapperChanged.
  slot->wrapper->SetIsExpanded(value.toBool());
  return true;
}

Qt::ItemFlags DirectoryTreeModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace tamsek
