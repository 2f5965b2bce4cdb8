#pragma once

#include <string>

namespace dioramix::testing {

/// A flat red cube on blue, in the middle of the view. `more` goes into the root element.
inline std::string RedCubeScene(const std::string& more = {}) {
  return R"xml(<KLRScene Version="308">
  <KLRSceneParms BackColor="0 0 1" DoShadow="0"/>
  <KLRInstance Name="box">
    <KLRGeometry Type="KLRCube"/><Transform><Position x="0" y="-0.5" z="0"/></Transform>
    <KLRMaterial Name="paint" RenderMode="Flat"><KLRColor r="1" g="0" b="0"/></KLRMaterial>
    <OnClick Action="KLRJavaScript" Func="clicked()"/>
  </KLRInstance>
)xml" + more +
         "</KLRScene>";
}

}  // namespace dioramix::testing
