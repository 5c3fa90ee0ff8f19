#pragma once

class QTreeView;

// A column of numbers or dates is never elided: it is as wide as its widest
// value in the tree and its heading, and never narrower than least (its width
// at scale 1.0); the tree scrolls sideways when the columns outgrow it.
void widenToValues(QTreeView *view, int column, int least = 0);
