#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ViewModels/DirectoryNodeViewModel.h"

namespace tamsek {

// The tree pane's model: one column over the directory wrappers, the scan root's wrapper on top.
// Children are fetched lazily (canFetchMore/fetchMore, as a view expands an item); hasChildren
// answers from the node without making wrappers.
//
// Each item is a slot the model owns, so indexes stay valid when a wrapper is replaced: when a
// wrapper announces new "Children", the model compares the new wrappers with the shown ones by
// node, removes the rows of directories that went away, inserts the new ones and moves the
// shown rows onto the new wrappers, which take over the old ones' IsExpanded, so a view keeps
// its selection and expansion. Figures announced by a wrapper become dataChanged of its row;
// "IsExpanded" becomes dataChanged of IsExpandedRole, which views follow.
//
// DisplayRole is the name; TotalBytesFormattedRole, HasIssuesRole and IsExpandedRole (also
// writable through setData) the rest of the item. UI thread only.
class DirectoryTreeModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role { TotalBytesFormattedRole = Qt::UserRole + 1, HasIssuesRole, IsExpandedRole };

  explicit DirectoryTreeModel(QObject* parent = nullptr);
  ~DirectoryTreeModel() override;

  // Shows these top items (the main view model's RootNodes) in place of the current ones.
  void SetRoots(const DirectoryNodeViewModelList& roots);

  // The wrapper an index shows; null for an invalid index.
  DirectoryNodeViewModel* WrapperAt(const QModelIndex& index) const;
  // The index that shows this wrapper, fetching the rows along its path; invalid when the
  // wrapper is not part of the shown tree (another scan's, or one replaced since).
  QModelIndex IndexOf(const DirectoryNodeViewModel* wrapper);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Slot;

  static void Renumber(std::vector<std::unique_ptr<Slot>>& list, size_t from);
  Slot* SlotOf(const QModelIndex& index) const;
  QModelIndex IndexOfSlot(const Slot* slot) const;
  std::unique_ptr<Slot> MakeSlot(std::shared_ptr<DirectoryNodeViewModel> wrapper, Slot* parent);
  void Bind(Slot& slot, std::shared_ptr<DirectoryNodeViewModel> wrapper);
  void Unbind(Slot& slot);
  void OnWrapperChanged(Slot* slot, const QString& property_name);
  // Brings the slot's shown children in line with its wrapper's Children.
  void SyncChildren(Slot& slot);
  void Fetch(Slot& slot);

  std::vector<std::unique_ptr<Slot>> roots_;
  std::unordered_map<const DirectoryNodeViewModel*, Slot*> slots_by_wrapper_;
};

}  // namespace tamsek
