#pragma once
// A coloured world-space quad drawn blended with the current world transform.
class QuadNode;

void DrawWorldColorQuad(QuadNode& quad);
