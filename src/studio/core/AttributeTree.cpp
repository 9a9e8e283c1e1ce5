/*
 * Builds and queries a tree of a result set's group values. Build walks every row of the result
 * table and threads the row's group columns down from the root, reusing a child whose value
 * matches and adding one otherwise. FilterOf and PathText follow PathOf from the root to a node to
 * make a filter expression or a readable path. ApplyFilter puts that filter on the result table.
 */
#include "studio/core/AttributeTree.h"

#include <vector>

#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo::studio {

namespace {

// Collects the chain from the root down to the node by following Parent links upward and inserting
// each node at the front.
std::vector<const TAttributeNode*> PathOf(const TAttributeNode& node) {
    std::vector<const TAttributeNode*> path;
    for (const TAttributeNode* n = &node; n; n = n->Parent)
        path.insert(path.begin(), n);
    return path;
}

// Doubles every single quote so the value can sit inside a quoted filter literal: O'Hara becomes
// O''Hara.
std::string Quoted(const std::string& value) {
    std::string out;
    for (char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

}  // namespace

TAttributeTree::TAttributeTree() : root_(std::make_unique<TAttributeNode>()) {
    root_->Caption = "all records";
    root_->DisplayName = "scope";
}

void TAttributeTree::Build(TResultSet& set) {
    // A fresh root replaces the old tree, so every node of an earlier build is freed and pointers
    // to those nodes must not be kept.
    root_ = std::make_unique<TAttributeNode>();
    root_->Caption = "all records";
    root_->DisplayName = "scope";
    TMemTable& table = set.GetTable();
    const int columns = set.GroupColumnCount();
    // The walk moves the table's cursor; the saved state is restored after the walk, and also
    // before the exception is rethrown on failure.
    set.SaveState();
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            TAttributeNode* current = root_.get();
            for (int i = 0; i < columns; ++i) {
                const std::string value = table.AsString(i);
                TAttributeNode* found = nullptr;
                for (const auto& child : current->Children) {
                    // Values match case-insensitively, so rows "NL" and "nl" share one node, which
                    // keeps the raw value and caption of the first row seen.
                    if (SameText(child->Value, value)) {
                        found = child.get();
                        break;
                    }
                }
                if (!found) {
                    auto node = std::make_unique<TAttributeNode>();
                    node->FieldName = table.Field(i).Name;
                    node->DisplayName = table.Field(i).Caption;
                    node->Value = value;
                    node->Caption = set.TranslateValue(node->FieldName, value);
                    node->ColumnIndex = i;
                    node->Parent = current;
                    found = node.get();
                    current->Children.push_back(std::move(node));
                }
                current = found;
            }
        }
    } catch (...) {
        set.RestoreState();
        throw;
    }
    set.RestoreState();
}

std::string TAttributeTree::FilterOf(const TAttributeNode& node) {
    std::string filter;
    for (const TAttributeNode* n : PathOf(node)) {
        if (n->FieldName.empty())
            continue;
        if (!filter.empty())
            filter += " and ";
        filter += Format("(%s = '%s')", {n->FieldName, Quoted(n->Value)});
    }
    return filter;
}

std::string TAttributeTree::PathText(const TAttributeNode& node) {
    std::string text;
    for (const TAttributeNode* n : PathOf(node)) {
        if (!n->Parent)
            continue;
        if (!text.empty())
            text += " and ";
        text += Format("%s = \"%s\"", {n->DisplayName, n->Caption});
    }
    return text;
}

void TAttributeTree::ApplyFilter(TResultSet& set, const TAttributeNode& node) {
    TMemTable& table = set.GetTable();
    table.SetFilterText(FilterOf(node));
    table.SetFiltered(true);
}

}  // namespace mivo::studio
