#pragma once
// Binding a mesh node to the mesh and picture its links name, through the current document:
// a mesh is made once per document for each (path, id) and shared by every node naming it.
#include "player/render/textured_mesh_node.h"
#include "player/resources/file_link.h"

// The node's texture becomes the image link's current frame, then BindMeshFile.
void BindFiles(TexturedMeshNode& node, const DS_FileLink3& mesh, const DS_ImageFileLink& image);
// The node shares the buffers of the link's mesh: from the document's records of the link
// when it stores some, else from the link's module. A link that gives no mesh leaves the
// node without faces (it draws nothing) and is reported once.
void BindMeshFile(TexturedMeshNode& node, const DS_FileLink3& mesh);
