/*
 * Remembers the effect last reported or shown, so that onSelectionChange() dispatches only an
 * index that differs from it; clearing sets it to -1.
 */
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
    showChosen(-1);
}

void FilterView::showChosen(int id) {
    _curSelected = id;
    showSelected(id);
}
