// Rectangle and point helpers with the familiar names (RECT and POINT are platform/base's).
// Rectangles are half-open: right and bottom are outside.
#pragma once

#include "platform/base/types.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* dest, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
// The overlap (FALSE and an empty rectangle when there is none).
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
// The smallest rectangle holding both (an empty one counts for nothing).
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT pt);
