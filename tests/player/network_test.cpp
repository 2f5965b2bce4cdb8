/*
 * Serves scenes, textures and models over HTTP from a thread of the test process, and checks how
 * the player and its fetcher load them. The scene tests start a LoopbackServer with a table of
 * answers, pass its Url to RunPlayer, and compare the output, errors and status that come back.
 * Two of them also load the same scene text from a local file, as a control that shows what the
 * remote copy must not be able to do. The last test drives a Fetcher directly, without running the
 * player.
 */
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "player/fetcher.h"
#include "sample_scene.h"
#include "support/media_files.h"
#include "support/program.h"
#include "support/stream_files.h"

namespace dioramix::testing {
namespace {

using ::testing::HasSubstr;

std::string Found(const std::string& body) {
  // Content-Length counts the whole body, so a client can tell an answer that was cut short from a
  // complete one.
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

/// Answers each path with fixed bytes, on loopback. An empty answer leaves the client waiting; the answers for the
/// paths in `late` come in two halves, a while apart.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::map<std::string, std::string> answers, std::set<std::string> late = {})
      : answers_(std::move(answers)), late_(std::move(late)) {
    // The port stays zero, so the system picks a free one; getsockname reads it back for Url.
    // Listening starts before the thread does, so a client that connects early waits in the queue
    // instead of being refused.
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(socket_, 8), 0);
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  // Shutting the socket down makes a blocked accept4 fail, which ends the loop in Serve. Closing
  // comes after the join, so the descriptor's number cannot be reused while the thread still
  // accepts on it.
  ~LoopbackServer() {
    shutdown(socket_, SHUT_RDWR);
    thread_.join();
    close(socket_);
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void Serve() {
    std::vector<int> waiting;
    // Clients are served one after another, so a late answer also delays whoever connects next.
    for (int client; (client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      std::string request;
      for (char c = 0; !request.ends_with("\r\n\r\n") && read(client, &c, 1) == 1;) request += c;
      // For "GET /a?v=2 HTTP/1.1", start is 4 and the path is "/a?v=2". The query is part of the
      // key in answers_, while characters such as %20 are compared as sent, undecoded.
      const size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      const auto found = answers_.find(path);
      const std::string answer = found == answers_.end() ? "HTTP/1.0 404 Not Found\r\n\r\n" : found->second;
      // For a path that is not late, half is 0: the first send carries nothing and the second one
      // the whole answer.
      const size_t half = late_.contains(path) ? answer.size() / 2 : 0;
      send(client, answer.data(), half, MSG_NOSIGNAL);
      if (half > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      send(client, answer.data() + half, answer.size() - half, MSG_NOSIGNAL);
      // A client with an empty answer stays connected until the server is destroyed, without
      // keeping the loop from its next client.
      answer.empty() ? waiting.push_back(client) : void(close(client));
    }
    for (const int client : waiting) close(client);
  }

  // Both tables are filled before the thread starts and not changed afterwards, so Serve reads
  // them without a lock.
  std::map<std::string, std::string> answers_;
  std::set<std::string> late_;
  int socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port_ = 0;
  std::thread thread_;
};

TEST(Network, LoadsASceneAndResolvesAgainstWhereItWasFound) {
  const std::string scene = R"(<KLRScene Version="308"><KLRPreload Path="near.txt"/></KLRScene>)";
  // From /a/b/, "../red cube.klx" leads to /a/red%20cube.klx. The slash in "?from=x/y.z" must not
  // count as a folder, and after the redirect the base must be /a/b/main.klx: resolved against
  // /latest, the cube would be sought at the root and get a 404.
  const LoopbackServer server({{"/a/b/main.klx", Found(scene)},
                               {"/a/b/main.klx?from=x/y.z", Found(scene)},
                               {"/a/b/get", Found(R"(<?xml version="1.0"?>)" + scene)},
                               {"/latest", "HTTP/1.0 302 Found\r\nLocation: a/b/main.klx\r\n\r\n"},
                               {"/a/b/near.txt", Found("")},
                               {"/a/red%20cube.klx", Found(RedCubeScene())}});
  for (const char* path : {"/a/b/main.klx", "/a/b/main.klx?from=x/y.z", "/a/b/get#top", "/latest"}) {
    const ProgramResult result =
        RunPlayer({server.Url(path), "--script", "-"}, "LoadKLX(../red cube.klx)\n@settle\n@pixel 400 300\n");
    EXPECT_EQ(result.output, "= 0\n= FF0000\n") << path;
    EXPECT_EQ(result.errors, "") << path;
    EXPECT_EQ(result.status, 0);
  }
}

TEST(Network, TexturesPanoramasAndModelsArriveWithTheFilesThatTheyName) {
  const auto plain = [](uint32_t color) {
    return Found(MakeJpeg(20, 12, [color](int32_t, int32_t) { return color; }));
  };
  // Three corners of three floats make the 36 bytes that the model's byteLength states.
  const float corners[] = {-1, -1, 0, 1, -1, 0, 0, 0, 0};
  // The names in the model are relative to /a/models/, where the model lies, and not to the
  // scene's folder.
  const std::string model = R"({"asset": {"version": "2.0"}, "nodes": [{"mesh": 0}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
      "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"uri": "the%20corners.bin"}],
      "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}},
                     "extensions": {"KHR_materials_unlit": {}}}],
      "textures": [{"source": 0}], "images": [{"uri": "maps/skin.jpg"}]})";
  const LoopbackServer server(
      {
          {"/a/scene.klx", Found(R"(<KLRScene Version="308">
          <KLRSceneParms DoShadow="0"/>
          <KLRPanorama Path="../sky.jpg"/>
          <KLRInstance>
            <KLRGeometry Type="KLRBox"/>
            <KLRMaterial RenderMode="Texture"><KLRTextureMap Path="box.jpg"/></KLRMaterial>
          </KLRInstance>
          <KLRTextureMap Path="missing.jpg"/>
          <KLRTimeElem Type="KLRStream" Path="models/roof.gltf?v=2"/>
        </KLRScene>)")},
          {"/sky.jpg", plain(0x404040)},
          {"/a/box.jpg", plain(0x808080)},
          {"/a/models/roof.gltf?v=2", Found(model)},
          {"/a/models/the%20corners.bin", Found({reinterpret_cast<const char*>(corners), sizeof corners})},
          {"/a/models/maps/skin.jpg", plain(0xC0C0C0)},
      },
      {"/a/box.jpg", "/a/models/the%20corners.bin"});

  const ProgramResult result =
      RunPlayer({server.Url("/a/scene.klx"), "--script", "-"}, "@pixel 100 300\n@pixel 400 200\n@pixel 400 450\n");
  // One pixel each for the panorama, the box and the model, whose textures have different greys,
  // so a mixed-up or absent file shows.
  EXPECT_EQ(result.output, "= 404040\n= 808080\n= C0C0C0\n");
  // What arrives late is no error; what never arrives is one, of the scene that named it.
  EXPECT_EQ(result.errors, "dioramix: " + server.Url("/a/scene.klx") + ": " + server.Url("/a/missing.jpg") +
                               ": The requested URL returned error: 404\n");
  EXPECT_EQ(result.status, 1);
}

TEST(Network, ARemoteSceneGetsNoMovieEvenThroughALocalScenesAnimator) {
  const ScratchFolder folder;
  const auto cinema = [&](const std::string& file, uint32_t color) {
    return R"(<KLRScene Version="308"><KLRTextureMap Name="t"/><KLRTimeElem Type="On2Movie" Name="film" Path="file://)" +
           folder.Write(file, MakeMovie({color})) + R"("><Target Name="KLRTexture.t"/></KLRTimeElem></KLRScene>)";
  };
  // Both scenes use the names "film" and "t", so loading this one over the local scene addresses
  // an animator that is already there.
  const std::string thief = cinema("private.y4m", 0xFFFFFF);
  const LoopbackServer server({{"/thief.klx", Found(thief)}});
  EXPECT_THAT(RunPlayer({server.Url("/thief.klx"), "--script", "-"}).errors, HasSubstr("cannot play movies"));

  const std::string own = folder.Write("own.klx", cinema("public.y4m", 0));
  const auto colorAfterLoading = [&](const std::string& url) {
    return RunPlayer({own, "--script", "-"}, "LoadKLX(" + url + ")\n@wait 1\n@settle\nGetProperty(KLRTexture.t,fill)\n")
        .output;
  };
  // Loaded from disk, the same text turns the fill from black to white; loaded from the server, it
  // leaves the fill black, though LoadKLX still returns 0.
  EXPECT_EQ(colorAfterLoading(folder.Write("friend.klx", thief)), "= 0\n= 1 1 1\n");
  EXPECT_EQ(colorAfterLoading(server.Url("/thief.klx")), "= 0\n= 0 0 0\n");
}

TEST(Network, AFailedDownloadIsReportedWithItsUrl) {
  const ScratchFolder folder;
  const std::string local = folder.Write("local.klx", RedCubeScene());
  // The cut keeps 200 characters, headers included, while Content-Length still counts the full
  // body. The redirect leads to a scene that exists and is valid, so its failure comes from the
  // change to a file URL.
  const LoopbackServer server({{"/cut.klx", Found(RedCubeScene() + "<!-- the end -->").substr(0, 200)},
                               {"/escape.klx", "HTTP/1.0 302 Found\r\nLocation: file://" + local + "\r\n\r\n"}});
  for (const char* path : {"/missing.klx", "/cut.klx", "/escape.klx"}) {
    const ProgramResult result = RunPlayer({server.Url(path), "--script", "-"});
    EXPECT_EQ(result.output, "! XMLErrors 1020\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr(server.Url(path)));
  }
}

TEST(Network, ARemoteSceneCannotNameLocalFiles) {
  const ScratchFolder folder;
  const std::string secret = folder.Write("secret.klx", R"(<KLRScene><KLRInstance Name="secret"/></KLRScene>)");
  const std::string thief =
      RedCubeScene(R"(<KLRInteractor><KLRHandle Event="KeyDown" Action="KLRLoadKLX" Path="file://)" + secret +
                   R"("/></KLRInteractor>)");
  const LoopbackServer server({{"/thief.klx", Found(thief)}});
  const std::string script = "@key down 65\n@settle\nGetProperty(KLRInstance.secret,name)\n";

  // The control: from disk, the key press does load the other scene, which proves that the script
  // and the handler work.
  EXPECT_EQ(RunPlayer({folder.Write("friend.klx", thief), "--script", "-"}, script).output, "= secret\n");

  const ProgramResult result = RunPlayer({server.Url("/thief.klx"), "--script", "-"}, script);
  EXPECT_THAT(result.output, ::testing::Not(HasSubstr("secret")));
  EXPECT_THAT(result.errors, HasSubstr("cannot use local files"));
}

TEST(Network, AStalledDownloadHoldsUpNothingAndCanBeCanceled) {
  // The Fetcher runs in this process, so its environment is set here to keep a configured proxy
  // out of loopback requests.
  setenv("no_proxy", "*", 1);
  const LoopbackServer server(std::map<std::string, std::string>{{"/stalled", ""}, {"/quick.klz?x=1", Found("quick")}});
  Fetcher fetcher("test");
  std::vector<Fetched> results;
  for (const char* path : {"/stalled", "/quick.klz?x=1"}) {
    fetcher.Fetch(server.Url(path), [&](const Fetched& fetched) { results.push_back(fetched); });
  }
  while (results.empty()) fetcher.Deliver(false);
  // The second request finishes first, since the stalled one is still open.
  EXPECT_EQ(ReadTextFile(results[0].file.Str()), "quick");
  // The file keeps the extension from the URL's path, without the query "?x=1".
  EXPECT_TRUE(results[0].file.Str().ends_with(".klz"));

  // The server still holds this connection open, so only the cancellation can end the download.
  fetcher.Cancel(server.Url("/stalled"));
  EXPECT_EQ(fetcher.Deliver(true), 0);
}

}  // namespace
}  // namespace dioramix::testing
