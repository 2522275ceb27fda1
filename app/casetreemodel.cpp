// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/casetreemodel.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cctype>

#include "app/coretexts.h"

namespace qd {

// ---------------------------------------------------------------- pictures

namespace {

// A 16 by 16 picture drawn by `draw` on a transparent ground.
template <class F>
QPixmap Picture(F draw) {
    QPixmap p(16, 16);
    // The ground starts transparent so that only the drawn strokes show over the view's
    // background; every picture is 16 by 16, the size TreeImage's pixmaps are taken at.
    p.fill(Qt::transparent);
    QPainter g(&p);
    draw(g);
    return p;
}

QPixmap Page(bool redMark) {
    return Picture([redMark](QPainter& g) {
        g.setPen(QColor(90, 90, 90));
        g.setBrush(Qt::white);
        g.drawRect(2, 1, 11, 13);
        g.setPen(QColor(70, 110, 170));
        // Four ruled lines, at y = 4, 6, 8 and 10, stand for text on the page.
        for (int y = 4; y <= 11; y += 2) g.drawLine(4, y, 11, y);
        // The marked page is index 4 of TreeImage, which CaseIcon uses for the selected state of
        // every case node.
        if (redMark) {
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(220, 20, 20));
            // A filled red dot of radius 3 centred at (12, 12) sits in the page's lower right
            // corner.
            g.drawEllipse(QPoint(12, 12), 3, 3);
        }
    });
}

QPixmap Folder() {
    return Picture([](QPainter& g) {
        g.setPen(QColor(150, 110, 20));
        g.setBrush(QColor(240, 200, 80));
        // A small tab rectangle, drawn first so that the body drawn next overlaps its lower edge.
        g.drawRect(1, 3, 6, 3);
        g.drawRect(1, 5, 13, 9);
    });
}

QPixmap Book() {
    return Picture([](QPainter& g) {
        g.setPen(QColor(60, 30, 30));
        g.setBrush(QColor(150, 40, 40));
        g.drawRect(3, 1, 10, 13);
        g.setPen(QColor(230, 200, 120));
        // A light line near the left edge marks the spine over the filled cover.
        g.drawLine(5, 1, 5, 14);
    });
}

QIcon CaseIcon(int image) {
    QIcon icon;
    // The normal state takes the picture given by `image`, while the selected state always takes
    // the red-marked page, so a selected case node shows the mark whatever its flag.
    icon.addPixmap(TreeImage(image).pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(TreeImage(4).pixmap(16, 16), QIcon::Selected);
    return icon;
}

// Letter case folded as the categories are matched: Latin letters only.
std::string Folded(const std::string& s) {
    std::string out = s;
    // The cast to unsigned char keeps bytes of 0x80 and above valid arguments for std::tolower.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const QIcon& TreeImage(int index) {
    // Built once, on the first call: indices 0 and 1 are both the plain page, 2 the folder, 3 the
    // book and 4 the marked page.
    static const std::vector<QIcon> images = {QIcon(Page(false)), QIcon(Page(false)), QIcon(Folder()),
                                              QIcon(Book()), QIcon(Page(true))};
    // Out-of-range indices are clamped rather than refused: -3 gives the plain page at 0, and 9
    // gives the marked page at 4.
    return images[size_t(std::clamp(index, 0, 4))];
}

const QIcon& CaseNodeIcon(int flag) {
    static const QIcon icons[2] = {CaseIcon(0), CaseIcon(1)};
    // Any nonzero flag picks the second icon, so flags 1 and 7 look the same.
    return icons[flag ? 1 : 0];
}

// ---------------------------------------------------------------- content

// Node indices: a top-level row has the internal id 0; a case under a
// category node has its node's number + 1, which stays the same when other
// category nodes are inserted before it.

TCaseTreeModel::TCaseTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void TCaseTreeModel::Reset(int showStyle, std::vector<std::string> storeCategories) {
    beginResetModel();
    // Any style other than kShowClassified falls back to the list display.
    style_ = showStyle == kShowClassified ? kShowClassified : kShowList;
    rows_ = TTreeRows();
    given_ = toldAt_ = 0;
    list_ = {};
    listTold_ = 0;
    nodes_ = {};
    order_ = {};
    position_ = {};
    nodeOfCategory_ = {};
    store_ = std::move(storeCategories);
    // No store category has a node yet; NodeOf creates one the first time a row of that category
    // is handed out.
    storeNode_.assign(store_.size(), kNone);
    storeIndex_.clear();
    // try_emplace keeps the first store index when two store names fold to the same key, so later
    // spellings of that name are never matched.
    for (size_t s = 0; s < store_.size(); ++s) storeIndex_.try_emplace(Folded(store_[s]), int(s));
    endResetModel();
}

uint32_t TCaseTreeModel::InsertNode(const QString& name, int position) {
    // A node's number is its index in nodes_ and never changes, while order_ holds the display
    // order and position_ maps each number back to its row.
    const uint32_t node = uint32_t(nodes_.size());
    beginInsertRows({}, position, position);
    nodes_.push_back({name, {}});
    order_.insert(order_.begin() + position, node);
    position_.push_back(0);
    // Every node from the insertion point on moves down a row. For example, with order_ [0, 1],
    // inserting node 2 at position 1 gives [0, 2, 1], position_[2] = 1 and position_[1] = 2.
    for (size_t p = size_t(position); p < order_.size(); ++p) position_[order_[p]] = uint32_t(p);
    endInsertRows();
    return node;
}

uint32_t TCaseTreeModel::NodeOf(uint32_t category) {
    // Rows added by Hold can bring new categories, so the cache is grown to the current category
    // count before it is indexed.
    if (category >= nodeOfCategory_.size()) nodeOfCategory_.resize(rows_.categories.size(), kNone);
    if (nodeOfCategory_[category] != kNone) return nodeOfCategory_[category];
    const std::string& name = rows_.categories[category];
    // The store's category this one counts for gets its node first, among
    // the other store categories in stored order.
    const auto s = storeIndex_.find(Folded(name));
    if (s != storeIndex_.end() && storeNode_[size_t(s->second)] == kNone) {
        int position = 0;
        // The position counts the store categories before this one that already have nodes. With
        // store [A, B, C] and nodes for A and C, B goes in at row 1, so store nodes stay in stored
        // order ahead of any others.
        for (int k = 0; k < s->second; ++k) position += storeNode_[size_t(k)] != kNone;
        storeNode_[size_t(s->second)] =
            InsertNode(QString::fromStdString(store_[size_t(s->second)]), position);
    }
    const QString qname = QString::fromStdString(name);
    uint32_t node = kNone;
    // This lookup compares names exactly, so a category that differs from its store name only in
    // letter case gets a node of its own, appended at the end.
    for (uint32_t n : order_)
        if (nodes_[n].name == qname) {
            node = n;
            break;
        }
    if (node == kNone) node = InsertNode(qname, int(order_.size()));
    nodeOfCategory_[category] = node;
    return node;
}

void TCaseTreeModel::Append(TTreeRows rows) {
    Hold(std::move(rows));
    // SIZE_MAX hands out every held row and announces them in the same call.
    AppendHeld(SIZE_MAX);
}

void TCaseTreeModel::Hold(TTreeRows rows) {
    if (rows_.Empty())
        rows_ = std::move(rows);
    else
        rows_.AddAll(std::move(rows));
}

size_t TCaseTreeModel::AppendHeld(size_t count) {
    // The count is capped at the rows still held, so a large `count` cannot run past the end.
    const size_t end = given_ + std::min(count, rows_.items.size() - given_);
    for (; given_ < end; ++given_) {
        const uint32_t r = uint32_t(given_);
        if (Classified())
            nodes_[NodeOf(rows_.items[r].category)].members.push_back(r);
        else
            list_.push_back(r);
    }
    // The view is told only when the rows given since the last announcement at least equal those
    // announced before. From 100 told rows, the next announcement comes at 200, so the number of
    // announcements grows with the logarithm of the row count.
    if (given_ - toldAt_ >= std::max<size_t>(toldAt_, 1)) Tell();
    // The result is the number of rows still held; zero means every row has been handed out.
    return rows_.items.size() - given_;
}

void TCaseTreeModel::Tell() {
    toldAt_ = given_;
    if (!Classified()) {
        if (list_.size() == listTold_) return;
        // All new list lines go in as one insertion after the last one told.
        beginInsertRows({}, int(listTold_), int(list_.size()) - 1);
        listTold_ = list_.size();
        endInsertRows();
        return;
    }
    // Each node's new children in one insertion, in tree order.
    for (size_t p = 0; p < order_.size(); ++p) {
        TNode& node = nodes_[order_[p]];
        if (node.members.size() == node.told) continue;
        // New category nodes were already announced by InsertNode with no children; only their
        // member rows are inserted here.
        beginInsertRows(index(int(p), 0), int(node.told), int(node.members.size()) - 1);
        node.told = node.members.size();
        endInsertRows();
    }
}

void TCaseTreeModel::Settle() {
    // Rows held but never handed out are dropped, so that the next row added by NewRow gets the
    // index given_ points to.
    if (given_ < rows_.items.size()) rows_.items.resize(given_);
    if (toldAt_ != given_) Tell();
}

// ---------------------------------------------------------------- reading

const std::vector<uint32_t>* TCaseTreeModel::SiblingsOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    if (!Classified()) return &list_;
    // In the classified display a top-level row is a category node, which has no siblings list of
    // cases.
    if (index.internalId() == 0) return nullptr;
    return &nodes_[index.internalId() - 1].members;
}

std::vector<uint32_t>* TCaseTreeModel::SiblingsOf(const QModelIndex& index) {
    return const_cast<std::vector<uint32_t>*>(std::as_const(*this).SiblingsOf(index));
}

size_t& TCaseTreeModel::ToldOf(const QModelIndex& index) {
    if (!Classified() || !index.isValid() || index.internalId() == 0) return listTold_;
    return nodes_[index.internalId() - 1].told;
}

const TCusTreeItem* TCaseTreeModel::ItemOf(const QModelIndex& index) const {
    const std::vector<uint32_t>* rows = SiblingsOf(index);
    // Rows handed out but not yet told are left out, so callers see exactly what the view has been
    // told.
    if (!rows || index.row() < 0 || size_t(index.row()) >= ToldOf(index)) return nullptr;
    return &rows_.items[(*rows)[size_t(index.row())]];
}

int TCaseTreeModel::CaseCount() const {
    if (!Classified()) return int(listTold_);
    size_t n = 0;
    for (const TNode& node : nodes_) n += node.told;
    return int(n);
}

std::vector<int> TCaseTreeModel::CaseIds() const {
    std::vector<int> ids;
    ids.reserve(size_t(CaseCount()));
    auto take = [&](const std::vector<uint32_t>& rows, size_t told) {
        for (size_t k = 0; k < told; ++k) ids.push_back(rows_.items[rows[k]].id);
    };
    // In the list display order_ is always empty, so only the list is read.
    if (!Classified()) take(list_, listTold_);
    for (uint32_t n : order_) take(nodes_[n].members, nodes_[n].told);
    return ids;
}

bool TCaseTreeModel::IsCase(const QModelIndex& index) const { return ItemOf(index) != nullptr; }

int TCaseTreeModel::CaseId(const QModelIndex& index) const {
    const TCusTreeItem* it = ItemOf(index);
    return it ? it->id : -1;
}

int TCaseTreeModel::Flag(const QModelIndex& index) const {
    const TCusTreeItem* it = ItemOf(index);
    return it ? it->flag : 0;
}

QString TCaseTreeModel::Text(const QModelIndex& index) const {
    if (const TCusTreeItem* it = ItemOf(index)) {
        const std::string_view t = rows_.Text(*it);
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    if (index.isValid() && Classified() && index.internalId() == 0 && size_t(index.row()) < order_.size())
        return nodes_[order_[size_t(index.row())]].name;
    return {};
}

QModelIndex TCaseTreeModel::FindCase(int id) const {
    auto find = [&](const std::vector<uint32_t>& rows, size_t told,
                    const QModelIndex& parent) -> QModelIndex {
        for (size_t k = 0; k < told; ++k)
            if (rows_.items[rows[k]].id == id) return index(int(k), 0, parent);
        return {};
    };
    if (!Classified()) return find(list_, listTold_, {});
    for (size_t p = 0; p < order_.size(); ++p) {
        const TNode& node = nodes_[order_[p]];
        const QModelIndex found = find(node.members, node.told, index(int(p), 0));
        if (found.isValid()) return found;
    }
    return {};
}

QStringList TCaseTreeModel::CategoryNames() const {
    QStringList names;
    if (Classified())
        for (uint32_t n : order_) names << nodes_[n].name;
    return names;
}

QModelIndex TCaseTreeModel::FindCategory(const QString& name, Qt::CaseSensitivity cs) const {
    if (!Classified()) return {};
    for (size_t p = 0; p < order_.size(); ++p)
        if (nodes_[order_[p]].name.compare(name, cs) == 0) return index(int(p), 0);
    return {};
}

// ---------------------------------------------------------------- changes

uint32_t TCaseTreeModel::NewRow(int id, const QString& text, int flag) {
    TCusTreeItem& it = rows_.Add(text.toStdString(), std::string_view());
    it.id = id;
    it.flag = uint8_t(flag ? 1 : 0);
    // The new row counts as both given and told, so the doubling threshold in AppendHeld is
    // measured from it. Callers must Settle first so that the held rows match given_.
    toldAt_ = ++given_;
    return uint32_t(rows_.items.size() - 1);
}

QModelIndex TCaseTreeModel::AddCategory(const QString& name) {
    if (!Classified()) return {};
    Settle();
    return index(PositionOf(InsertNode(name, int(order_.size()))), 0);
}

QModelIndex TCaseTreeModel::AddCase(int id, const QString& text, int flag, const QModelIndex& category) {
    Settle();
    QModelIndex parent;
    std::vector<uint32_t>* rows = &list_;
    if (Classified()) {
        // A case can only go under a valid top-level row of this model; anything else is refused
        // with an invalid index and nothing is added.
        if (!category.isValid() || category.model() != this || category.internalId() != 0) return {};
        parent = category;
        rows = &nodes_[order_[size_t(parent.row())]].members;
    }
    const uint32_t r = NewRow(id, text, flag);
    // After Settle every member has been told, so the new row's number is the current list size.
    beginInsertRows(parent, int(rows->size()), int(rows->size()));
    rows->push_back(r);
    ++(Classified() ? nodes_[order_[size_t(parent.row())]].told : listTold_);
    endInsertRows();
    return index(int(rows->size()) - 1, 0, parent);
}

void TCaseTreeModel::SetCase(const QModelIndex& index, const QString& text, int flag) {
    Settle();
    std::vector<uint32_t>* rows = SiblingsOf(index);
    // After Settle the list size equals the told count, so this bound also admits only rows the
    // view knows.
    if (!rows || size_t(index.row()) >= rows->size()) return;
    TCusTreeItem& it = rows_.items[(*rows)[size_t(index.row())]];
    rows_.SetText(it, text.toStdString());
    it.flag = uint8_t(flag ? 1 : 0);
    emit dataChanged(index, index);
}

void TCaseTreeModel::RemoveCase(const QModelIndex& index) {
    Settle();
    std::vector<uint32_t>* rows = SiblingsOf(index);
    if (!rows || size_t(index.row()) >= rows->size()) return;
    beginRemoveRows(index.parent(), index.row(), index.row());
    // Only the reference is erased; the row's data stays in rows_, but counts, ids and lookups no
    // longer reach it.
    rows->erase(rows->begin() + index.row());
    --ToldOf(index);
    endRemoveRows();
}

// ---------------------------------------------------------------- the model

QModelIndex TCaseTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0) return {};
    if (!parent.isValid()) {
        const size_t n = Classified() ? order_.size() : listTold_;
        // Top-level rows carry internal id 0, which parent() reads as "no parent".
        return size_t(row) < n ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    }
    if (!Classified() || parent.internalId() != 0 || size_t(parent.row()) >= order_.size()) return {};
    const uint32_t node = order_[size_t(parent.row())];
    // Only told rows can be indexed, matching rowCount.
    if (size_t(row) >= nodes_[node].told) return {};
    return createIndex(row, 0, quintptr(node) + 1);
}

QModelIndex TCaseTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    // The node number in the internal id is turned into the node's current row, so a case stays
    // under the right parent after other category nodes are inserted before it.
    return createIndex(PositionOf(uint32_t(child.internalId() - 1)), 0, quintptr(0));
}

int TCaseTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(Classified() ? order_.size() : listTold_);
    if (!Classified() || parent.internalId() != 0 || size_t(parent.row()) >= order_.size()) return 0;
    return int(nodes_[order_[size_t(parent.row())]].told);
}

int TCaseTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TCaseTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TCaseTreeModel::data(const QModelIndex& index, int role) const {
    const TCusTreeItem* it = ItemOf(index);
    switch (role) {
        // A case line's calendar mark in the script of the window's texts.
        case Qt::DisplayRole: return it ? TreeLineText(Text(index)) : Text(index);
        case Qt::DecorationRole:
            if (it) return CaseNodeIcon(it->flag);
            // Category nodes, and any valid index that is not a told case, get the folder picture.
            return index.isValid() ? TreeImage(2) : QVariant();
        case kCaseIdRole: return it ? QVariant(it->id) : QVariant();
        default: return {};
    }
}

Qt::ItemFlags TCaseTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The view lays out a row without asking about children it cannot have.
    // It asks twice for every row it lays out: the answer comes from the
    // index alone (a case is any row of the list, any child of a category).
    const bool category = Classified() && index.internalId() == 0;
    // Category nodes stay expandable even when they are empty; list lines and cases are marked as
    // never having children.
    return category ? f : f | Qt::ItemNeverHasChildren;
}

}  // namespace qd
