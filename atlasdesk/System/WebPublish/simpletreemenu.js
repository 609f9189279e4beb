// The tree menu of a published site: every list item with a nested list becomes a branch
// that a click on its branch picture opens or closes; with persistence the open branches are
// remembered in a cookie for the given number of days.
var ddtreemenu = {
  closed: "closed.gif",
  open: "open.gif",

  createTree: function (treeId, enablePersist, persistDays) {
    var tree = document.getElementById(treeId);
    if (!tree) return;
    var items = tree.getElementsByTagName("li");
    var remembered = enablePersist ? ddtreemenu.readOpen(treeId) : [];
    for (var i = 0; i < items.length; i++) {
      var item = items[i];
      var sub = item.getElementsByTagName("ul")[0];
      if (!sub) continue;
      var picture = item.getElementsByTagName("img")[0];
      var isOpen = remembered.indexOf(String(i)) >= 0;
      ddtreemenu.show(item, sub, picture, isOpen);
      (function (it, ul, img, index) {
        if (!img) return;
        img.style.cursor = "pointer";
        img.onclick = function () {
          ddtreemenu.show(it, ul, img, ul.style.display === "none");
          if (enablePersist) ddtreemenu.saveOpen(treeId, items, persistDays);
        };
      })(item, sub, picture, i);
    }
  },

  show: function (item, sub, picture, open) {
    sub.style.display = open ? "block" : "none";
    item.className = open ? "open" : "closed";
    if (picture) picture.src = open ? ddtreemenu.open : ddtreemenu.closed;
  },

  readOpen: function (treeId) {
    var match = document.cookie.match(new RegExp("(?:^|; )" + treeId + "=([^;]*)"));
    return match ? decodeURIComponent(match[1]).split(",") : [];
  },

  saveOpen: function (treeId, items, days) {
    var open = [];
    for (var i = 0; i < items.length; i++)
      if (items[i].className === "open") open.push(i);
    var expires = new Date();
    expires.setDate(expires.getDate() + (days || 1));
    document.cookie = treeId + "=" + encodeURIComponent(open.join(",")) + "; expires=" + expires.toUTCString() + "; path=/";
  }
};
