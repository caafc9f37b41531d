#include "ext/FilterView.h"

FilterView::FilterView()
    : IconStrip({"filter_01", "filter_05", "filter_08", "filter_09", "filter_17", "filter_19",
                 "filter_21"}) {}

void FilterView::onSelectionChange(int index) {
    if (index == _curSelected) return;
    _curSelected = index;
    dispatchEvent(NEW_FILTER, index);
}

void FilterView::clearSelection() {
    // Forgotten first, so that the list's own change to no selection is
    // not reported.
    _curSelected = -1;
    if (_list) _list->setSelectedIndex(-1);
}
